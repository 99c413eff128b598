/*
 * Turns the current guide number and storage state into what the player sees. TouchArrow clears
 * the stage, looks up one GuideStepRow, tests its condition and passes it to applyRow, which puts
 * up the mask first and then the actors, box, arrow and girl. The mask opens on the layer itself,
 * while the highlight, arrow, girl and particles hang on m_pointer, so removeMask and clearPointer
 * take away separate halves.
 */
#include "world/GuideStepLayer.h"

#include <cmath>
#include <string>

#include "base/qkAvlTree.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "io/qkIniFile.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/UIMgr.h"
#include "draw/qkShaderSprite.h"
#include "text/qkTextLabel.h"
#include "world/GuideItem.h"
#include "world/GuideSteps.h"

namespace kelvo {

namespace {

constexpr int kUpdateGuide = 3;
constexpr int kRichHeroes = 5;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

std::string keyOf(int n) { return std::to_string(n); }

// A mask or highlight leaves the stage and the layer's reference; a box on
// it closes first (one whose OK runs is kept alive by its button path).
void drop(qk::qkModuleDialog* layer) {
    // Callers null their member before calling, so code that runs during close finds no mask or
    // highlight there. The release comes last because that reference keeps the layer alive through
    // close and removeFromParent.
    layer->removeAllChildrenWithCleanup(true);
    if (layer->isOpened()) layer->close(true);
    if (layer->getParent()) layer->removeFromParent();
    layer->release();
}

// The file can be downloaded: "nan" or "inf" read as the default.
float floatOf(qk::qkIniFile* ini, const char* section, const char* key, float fallback) {
    if (!ini || !section) return fallback;
    const float value = ini->getItemFloat(section, key, fallback);
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

GuideStepLayer* GuideStepLayer::create() { return CreateNode<GuideStepLayer>(); }

GuideStepLayer::GuideStepLayer() : m_treeGuide(new qk::qkAVLTree()) {}

GuideStepLayer::~GuideStepLayer() {
    if (m_highlight) m_highlight->release();
    if (m_mask) m_mask->release();
    if (m_pointer) m_pointer->release();
    if (m_treeGuide) m_treeGuide->release();
}

bool GuideStepLayer::init() {
    if (!QMyLayer::init()) return false;
    // An empty sprite that serves as the parent of the highlight, arrow, girl and particles;
    // clearPointer empties it but keeps it.
    m_pointer = engine::Sprite::create();
    if (!m_pointer) return false;
    m_pointer->retain();
    addChild(m_pointer);
    return true;
}

void GuideStepLayer::deleteHight() {
    if (!m_highlight) return;
    HighlightMaskLayer* highlight = m_highlight;
    m_highlight = nullptr;
    drop(highlight);
}

qk::qkAVLTree* GuideStepLayer::getTreeGuide() { return m_treeGuide; }

void GuideStepLayer::setTreeGuide(qk::qkAVLTree* tree) {
    // Retaining first keeps the tree alive when the caller passes the one already set.
    if (tree) tree->retain();
    if (m_treeGuide) m_treeGuide->release();
    m_treeGuide = tree;
}

int GuideStepLayer::getGuideArea() { return m_guideArea; }

void GuideStepLayer::setGuideArea(int guide) { m_guideArea = guide; }

void GuideStepLayer::addGuideInfo(int n, GuideItem* item) {
    if (m_treeGuide && item) m_treeGuide->setObject(keyOf(n), item);
}

GuideItem* GuideStepLayer::searchGuideInfo(int n) {
    return m_treeGuide ? static_cast<GuideItem*>(m_treeGuide->searchObject(keyOf(n))) : nullptr;
}

bool GuideStepLayer::hasSearchItem(int n) { return searchGuideInfo(n) != nullptr; }

// Unlike searchGuideInfo this has a side effect; when n is not pending the current guide stays as
// it was.
GuideItem* GuideStepLayer::searchGuide(int n) {
    GuideItem* item = searchGuideInfo(n);
    if (item) m_guideArea = n;
    return item;
}

void GuideStepLayer::removeSearchItem(int n) {
    if (m_treeGuide) m_treeGuide->removeObject(keyOf(n));
}

// The tree is left alone, so pending guides can still be found afterwards.
void GuideStepLayer::resetGuide() {
    m_guideArea = 0;
    clearPointer();
    removeMask();
}

bool GuideStepLayer::isInGuideUpdate() { return m_guideArea == kUpdateGuide; }

void GuideStepLayer::removeMask() {
    if (!m_mask) return;
    TransparentMaskLayer* mask = m_mask;
    m_mask = nullptr;
    drop(mask);
}

void GuideStepLayer::clearPointer() {
    // The highlight lies on the pointer: it goes with the other children.
    if (m_highlight) {
        HighlightMaskLayer* highlight = m_highlight;
        m_highlight = nullptr;
        drop(highlight);
    }
    if (m_pointer) m_pointer->removeAllChildrenWithCleanup(true);
}

bool GuideStepLayer::setMaskArea(const char* name) {
    // One read of the file for the five keys.
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePosIni);
    // x and y are the centre of the hole. Each value falls back to 0, so a null name ends in the
    // size test below.
    const float x = floatOf(ini, name, "x", 0), y = floatOf(ini, name, "y", 0);
    const float w = floatOf(ini, name, "w", 0), h = floatOf(ini, name, "h", 0);
    // A hole of no size would cover the whole screen and lock the player out.
    if (!(w > 0) || !(h > 0)) {
        removeMask();
        engine::log("GuideStepLayer: hole %s has no size (w %g, h %g), no mask shown", name ? name : "", w, h);
        return false;
    }
    const bool light = ini && name ? ini->getItemBool(name, "isHeight", true) : true;
    // Converts centre to corner: x 200, y 150, w 80, h 60 gives a rectangle at (160, 120) of the
    // same size.
    return setMaskRect(engine::Rect(x - w / 2, y - h / 2, w, h), true, light);
}

bool GuideStepLayer::setMaskRect(const engine::Rect& hole, bool sound, bool highlight) {
    // The old mask goes before the new one is built, so a failed build leaves the layer without a
    // mask.
    removeMask();
    if (sound) GameSound::PlayGameSound(kFocusSound);
    TransparentMaskLayer* mask = TransparentMaskLayer::CreateWithHole(hole);
    if (!mask) {
        engine::log("GuideStepLayer: the mask could not be built");
        return false;
    }
    mask->retain();
    m_mask = mask;
    mask->openOn(this);
    // From here the result is true: the mask is up, and a highlight that cannot be built does not
    // change that. An earlier highlight is replaced only when a new one is asked for.
    if (!highlight || !m_pointer) return true;
    deleteHight();
    if (HighlightMaskLayer* light = HighlightMaskLayer::CreateWithHole(hole)) {
        light->retain();
        m_highlight = light;
        light->openOn(m_pointer);
    }
    return true;
}

void GuideStepLayer::setIniPos(const char* name, engine::Point& out) {
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePosIni);
    out.x = floatOf(ini, name, "x", 0);
    out.y = floatOf(ini, name, "y", 0);
}

void GuideStepLayer::setIniPos(const char* name, engine::Point& out, const engine::Point& offset) {
    setIniPos(name, out);
    out.x += offset.x;
    out.y += offset.y;
}

float GuideStepLayer::getIniVal(const char* section, const char* key, float fallback) {
    return floatOf(qk::qkIniFile::createWithFile(kGuidePosIni), section, key, fallback);
}

bool GuideStepLayer::getIniVal(const char* section, const char* key, bool fallback) {
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePosIni);
    if (!ini || !section) return fallback;
    return ini->getItemBool(section, key, fallback);
}

void GuideStepLayer::startShowFromLeft(engine::Node* girl) {
    if (!girl) return;
    // The move is relative, so the girl must already stand at her start: from x 900 she ends at
    // 320.
    girl->runAction(
        engine::EaseBackInOut::create(engine::MoveBy::create(kGirlSlideSeconds, engine::Point(kGirlSlideX, 0))));
}

engine::Node* GuideStepLayer::getPointerNode() const { return m_pointer; }

void GuideStepLayer::TouchArrow() {
    // Clearing comes before the tests, so a row whose condition fails still takes the earlier step
    // off the screen. In the switch a break lets the row through to applyRow, and a return shows
    // nothing new.
    clearPointer();
    removeMask();
    GameSingleton* g = game();
    if (!g) return;
    const GuideStepRow* row = FindGuideStepRow(g->getStorageState(), m_guideArea);
    if (!row) return;
    switch (row->when) {
    case GuideWhen::Always: break;
    case GuideWhen::Pending:
        if (!hasSearchItem(row->guide)) return;
        break;
    case GuideWhen::FiveHeroes: {
        HeroStorageLib* heroes = g->getHeroStorageLib();
        if (!heroes || heroes->count() < kRichHeroes) return;
        break;
    }
    case GuideWhen::MainMap:
        if (!g->getInMainMap()) return;
        break;
    case GuideWhen::PassId:
        if (g->getCurPassId() != row->passId) return;
        break;
    }
    applyRow(*row);
}

void GuideStepLayer::applyRow(const GuideStepRow& row) {
    GameSingleton* g = game();
    // These two effects run before anything is drawn, so they happen even if the mask then fails.
    // The singleton is not tested again because TouchArrow has already returned on null.
    if (row.effect == GuideEffect::SaveGuide) g->saveGuideInfo(row.guide);
    if (row.effect == GuideEffect::ArrowRank) g->setArrowRank(true);
    bool masked = false;
    if (row.mask)
        masked = setMaskArea(row.mask);
    else if (row.hole.size.width > 0)
        masked = setMaskRect(row.hole, false, false);
    // Tells a mask that failed from one never asked for. With a failed mask the box is held back;
    // without a mask in the row, as for state 16 and guide 5, it opens as a plain box. Arrow and
    // girl do not depend on the mask.
    const bool wantsMask = row.mask || row.hole.size.width > 0;
    // addActors uses m_mask unchecked, so it may run only after the mask went up.
    if (masked) addActors(row);
    if (row.box && (masked || !wantsMask)) showBox(row.box, row.action, masked);
    if (row.arrow) showArrow(row.arrow, row.arrowAt, row.arrowOffset);
    if (row.girlLabel) showGirl(row.girlLabel, row.particlesAt);
    // Cleared last, after the row has been shown. No row has guide 0, so the next TouchArrow shows
    // nothing until a guide is set again.
    if (row.effect == GuideEffect::ClearGuide) m_guideArea = 0;
}

void GuideStepLayer::addActors(const GuideStepRow& row) {
    UIMgr* ui = UIMgr::GetInstance();
    for (const GuideStepActor& actor : row.actors) {
        engine::Node* node = ui->IsConfigExist(actor.name) ? ui->CreateConfigNode(actor.name) : nullptr;
        if (!node) {
            engine::log("GuideStepLayer: no step actor %s", actor.name);
            continue;
        }
        node->setScale(actor.scale);
        node->setRotation(actor.rotation);
        m_mask->addChild(node);
    }
}

void GuideStepLayer::showBox(const char* templateName, int action, bool onMask) {
    if (!onMask) {
        MsgBox(templateName, action, "", "", 0, nullptr);
        return;
    }
    // Built by hand rather than through MsgBox so that it can open on the mask and leave with it.
    // Until autorelease the reference from new is held here, hence the release when init fails.
    auto* box = new ConfirmLayer(templateName, action, 0, "", "", nullptr);
    if (!box->init()) {
        engine::log("GuideStepLayer: box %s (action %d) was not built", templateName, action);
        box->release();
        return;
    }
    box->autorelease();
    box->openOn(m_mask);
}

void GuideStepLayer::showArrow(const char* animation, const char* place, const engine::Point& offset) {
    UIMgr* ui = UIMgr::GetInstance();
    engine::Node* arrow = ui->IsConfigExist(animation) ? ui->CreateConfigAnimation(animation, 0) : nullptr;
    if (!arrow) {
        engine::log("GuideStepLayer: no arrow animation %s", animation);
        return;
    }
    engine::Point at;
    // The row's offset is added to the place from the file: (300, 200) with the default (-60, 70)
    // gives (240, 270).
    setIniPos(place, at, offset);
    arrow->setPosition(at);
    m_pointer->addChild(arrow);
}

void GuideStepLayer::showGirl(const char* label, const char* particlesAt) {
    // The start position is set before the slide, which moves relative to it. The text is the
    // girl's child and travels with her, while the particles lie on the pointer and stay put. A
    // missing girl is logged and the particles are still tried.
    if (qk::qkShaderSprite* girl = UIMgr::GetInstance()->CreateConfigSprite(kGirlSection, kGirlPicture)) {
        engine::Point at;
        setIniPos(kGirlPlace, at);
        girl->setPosition(at);
        m_pointer->addChild(girl);
        if (qk::qkTextLabel* text = UIMgr::GetInstance()->CreateConfigTextLabel(label)) girl->addChild(text);
        startShowFromLeft(girl);
    } else {
        engine::log("GuideStepLayer: no guide girl %s", kGirlSection);
    }
    if (!particlesAt) return;
    engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(kParticleFile);
    if (!particles) {
        engine::log("GuideStepLayer: no particles %s", kParticleFile);
        return;
    }
    engine::Point at;
    setIniPos(particlesAt, at);
    particles->setPosition(at);
    m_pointer->addChild(particles);
}

}  // namespace kelvo
