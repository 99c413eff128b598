/*
 * Runs the hero advancement screen: it compares the card with its next form, lists the materials,
 * sends the upgrade request and then plays the change. The card and the target row are copied
 * first, and the frames, counts and silhouettes are built from those copies. After evolutionOk the
 * steps run as a chain, materialsFly, heroCharge, interfaceLeaves, whiteStar, yellowStar, newHero
 * and heroCardView, where the action ending one step calls the next. Where the sprite that carries
 * a step is missing, the layer runs a plain delay instead, so the chain still reaches its end. The
 * lock set in evolutionOk holds off a new request and the way back until the card view has
 * appeared.
 */
#include "hero/UIHeroAdvancedLayer.h"

#include <algorithm>
#include <climits>

#include "draw/qkShaderTween.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/MenuItem.h"
#include "engine/sprites/TextureCache.h"
#include "formulas/Formula.h"
#include "hero/HeroAdvanceCost.h"
#include "hero/HeroScreenText.h"
#include "hero/HeroStorage.h"
#include "hero/UIHeroInfoLayer.h"
#include "hero/UIUpdateSkillLayer.h"
#include "net/NetInGame.h"
#include "net/data/CardMaterial.h"
#include "net/data/SkillTree.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/platform/GameSound.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kAdvanceState = 15;
constexpr int kStorageState = 2;
// Stored by init for as long as the screen is up; TeamHeroInfoLayer::playsVoice answers false
// while the state has this value. OnOperBack puts kCardInfo in its place.
constexpr int kNewFormInfo = 2;
constexpr int kCardInfo = 1;
constexpr float kSkillWidth = 300;
constexpr float kCardViewScale = 1.5f;
constexpr const char* kActors[] = {"effect/starCircleUp.actor", "effect/starCircleDown.actor",
                                   "effect/upgradeBtn.actor", "effect/upgradeBtnParticle.actor"};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// The four fighting values come from the row's formulas at the given level, while cost and act are
// taken over as passed, with no level applied.
UIHeroAdvancedLayer::Attributes attributesOf(const HeroDB& row, int level, int cost, int act) {
    const float at = static_cast<float>(level);
    UIHeroAdvancedLayer::Attributes out;
    out.hp = get_hero_formula_result_JS(row.hp_formula_id, at);
    out.recovery = get_hero_formula_result_JS(row.hp_recovery_formula_id, at);
    out.attack = get_hero_formula_result_JS(row.damage_formula_id, at);
    out.armour = get_hero_formula_result_JS(row.armor_formula_id, at);
    out.cost = cost;
    out.act = act;
    return out;
}

// Converts the type alone, so that the argument fits %lld on platforms where int64_t is a plain
// long; the value passes through unchanged, negative ones included.
long long clampCount(int64_t value) { return static_cast<long long>(value); }

// Indexes into kActors, so both lists must keep the same order: kStarUp is 0 and kButtonParticle
// 3, the last file there.
enum { kStarUp, kStarDown, kButtonLoop, kButtonParticle };

// Flight paths by material index; later materials take the last one.
constexpr float kPaths[5][4][2] = {
    {{76, 604}, {108, 444}, {248, 320}, {288, 378}},  {{198, 660}, {216, 518}, {276, 330}, {295, 390}},
    {{320, 654}, {378, 580}, {390, 462}, {280, 400}}, {{446, 626}, {458, 510}, {380, 360}, {280, 388}},
    {{76, 604}, {108, 444}, {248, 360}, {290, 400}},
};

// Moves through four points on a Catmull-Rom curve (tension 0.5), reaching
// each one in turn.
class PathThrough : public engine::ActionInterval {
public:
    // Copies the points, so the action does not depend on the caller's array, and returns it
    // autoreleased for the sequence that will hold it.
    static PathThrough* create(float duration, const float (&points)[4][2]) {
        auto* path = new PathThrough();
        for (int i = 0; i < 4; ++i) path->m_points[i] = engine::Point(points[i][0], points[i][1]);
        path->initWithDuration(duration);
        path->autorelease();
        return path;
    }
    void update(float t) override {
        if (!m_pTarget) return;
        // The time is spread over three stretches. At t = 0.5, at is 1.5, so seg is 1 and u 0.5:
        // on the first path that gives about (177.5, 368.4), between the second and third points.
        // At t = 1, at is 3 and the cap keeps seg at 2 with u = 1, which lands on the fourth
        // point.
        const float at = std::min(std::max(t, 0.0f), 1.0f) * 3;
        const int seg = std::min(static_cast<int>(at), 2);
        const float u = at - static_cast<float>(seg);
        // The curve needs a neighbour on both sides of a stretch. Clamping the index lets the end
        // points stand in for the missing ones: in stretch 0 p0 equals p1, in stretch 2 p3 equals
        // p2.
        auto point = [this](int i) { return m_points[std::min(std::max(i, 0), 3)]; };
        const engine::Point p0 = point(seg - 1), p1 = point(seg), p2 = point(seg + 1), p3 = point(seg + 2);
        const float u2 = u * u, u3 = u2 * u;
        auto mix = [&](float a, float b, float c, float d) {
            // Gives b at u = 0 and c at u = 1, so one stretch starts exactly where the last one
            // ended.
            return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u2 + (-a + 3 * b - 3 * c + d) * u3);
        };
        m_pTarget->setPosition(engine::Point(mix(p0.x, p1.x, p2.x, p3.x), mix(p0.y, p1.y, p2.y, p3.y)));
    }

private:
    engine::Point m_points[4];
};

const qk::qkColor kNoColour(0, 0, 0, 0), kFullColour(1, 1, 1, 1), kBlackOpaque(0, 0, 0, 1), kWhiteAdd(1, 1, 1, 0);

// The picture turned white in the given time (its colours kept under it).
engine::FiniteTimeAction* flashWhite(float duration) {
    return qk::qkAdvancedColorFromTo::create(duration, kFullColour, kNoColour, kFullColour, kFullColour);
}

// A white shape of the picture.
engine::FiniteTimeAction* silhouette(float duration) {
    return qk::qkAdvancedColorFromTo::create(duration, kBlackOpaque, kNoColour, kFullColour, kWhiteAdd);
}

// Two shakes of 10 points, the colour pulsing with each.
engine::FiniteTimeAction* shakeTwice() {
    // One shake takes 0.1 + 0.55 + 0.1 + 0.55 = 1.3 s and ends where it began, since the two moves
    // cancel out. The pair lasts 2.6 s, which the timing in heroCharge builds on.
    auto once = [] {
        return engine::Sequence::create(
            engine::DelayTime::create(0.1f),
            engine::Spawn::create(
                engine::MoveBy::create(0.55f, engine::Point(10, 0)),
                qk::qkAdvancedColorFromTo::create(0.55f, kBlackOpaque, kWhiteAdd, kFullColour, kWhiteAdd), nullptr),
            engine::DelayTime::create(0.1f),
            engine::Spawn::create(
                engine::MoveBy::create(0.55f, engine::Point(-10, 0)),
                qk::qkAdvancedColorFromTo::create(0.55f, kFullColour, kWhiteAdd, kBlackOpaque, kWhiteAdd), nullptr),
            nullptr);
    };
    // The lambda is called twice to get two separate sets of actions; an action object keeps the
    // progress of its own run and cannot serve as both halves.
    return engine::Sequence::create(once(), once(), nullptr);
}

void hide(engine::Node* node) {
    if (node) node->setVisible(false);
}

}  // namespace

// The layer owns one reference to each of the two copies and gives them back in the destructor.
// They start as empty rows and are filled by getMaterialData during init.
UIHeroAdvancedLayer::UIHeroAdvancedLayer() : m_card(new BagDB()), m_target(new HeroDB()) {
    game()->setStorageState(kAdvanceState);
}

UIHeroAdvancedLayer::~UIHeroAdvancedLayer() {
    closeTip();
    // The card picture's texture goes with the screen unless another holder
    // (a sprite elsewhere, the next screen) still uses it.
    if (m_pBgSprite) m_pBgSprite->removeAllChildrenWithCleanup(true);
    // Has to come before the reference test below: the sprites showing the picture hold its
    // texture, and with one of them left isSingleReference would be false and the texture would
    // stay cached.
    removeAllChildrenWithCleanup(true);
    if (!m_card->heroDB.pic_hero.empty()) {
        engine::TextureCache* cache = engine::TextureCache::getInstance();
        const std::string key = engine::TextureCache::fullPath(m_card->heroDB.pic_hero);
        if (engine::Texture2D* texture = cache->textureForKey(key))
            if (texture->isSingleReference()) cache->removeTextureForKey(key);
    }
    // The copies go last, because the picture's path is read from m_card above.
    m_target->release();
    m_card->release();
}

UIHeroAdvancedLayer* UIHeroAdvancedLayer::create() { return CreateNode<UIHeroAdvancedLayer>(); }

// A virtual step that SyntheticLayer replaces. It looks up after_id in the card's copied row, so
// the card must be copied first. Without a row for that id the target stays the empty one from the
// constructor, and its empty picture is skipped when the silhouettes are made.
void UIHeroAdvancedLayer::PrepairAfterDB() {
    HeroLib* lib = game()->getHeroLib();
    if (const HeroDB* row = lib ? lib->GetHeroInfo(m_card->heroDB.after_id) : nullptr)
        GameCommonFun::copyBtoA(m_target, row);
}

void UIHeroAdvancedLayer::getMaterialData() {
    // The card on show comes from HeroStorage. Working on a copy keeps this screen's data steady
    // while the bag's own entry may change.
    GameCommonFun::copyBagDB_BtoA(m_card, &HeroStorage::cardOf(HeroStorage::create()));
    PrepairAfterDB();
    const HeroDB& row = m_card->heroDB;
    m_old = attributesOf(row, m_card->level, row.cost, row.act);
    // The new form is valued at level 1, whatever level the card has reached, matching the "LV.1"
    // that drawFrame writes for it.
    m_new = attributesOf(*m_target, 1, m_target->cost, m_target->act);
    m_materials.clear();
    // The order of the needs is kept from here on: the index in m_materials decides the slot, the
    // icon's user data, the tag of the flying copy and with it the flight path.
    for (const MaterialNeed& need : parseMaterialNeeds(row.cost_of_upgrade)) {
        Material m;
        m.id = need.id;
        m.needed = need.needed;
        m_materials.push_back(m);
    }
}

bool UIHeroAdvancedLayer::init() {
    if (!QMyLayer::init()) return false;
    m_style = game()->getFontStyle();
    setTouchEnabled(true);
    // Comes before the building below, which reads the card, the target, the attributes and the
    // material list.
    getMaterialData();
    // The state and the target's id go into the singleton ahead of UIHeroInfoLayer::create, which
    // takes no argument saying which hero is meant.
    game()->setHeroInfoState(kNewFormInfo);
    game()->setMaterialHeroDetail(m_target->id);

    m_cardView = UIHeroInfoLayer::create();
    if (m_cardView) {
        m_cardView->setOldTitle(m_card->heroDB.title.c_str());
        // Built now but kept out of sight and untouchable until heroCardView fades it in while
        // shrinking it from 1.5 to 0.8.
        m_cardView->setVisible(false);
        m_cardView->setTouchEnabled(false);
        m_cardView->setScale(kCardViewScale);
        addChild(m_cardView);
    }

    // Without a background sprite the layer itself is the parent; createAdvancedItem and
    // yellowStar make the same choice, so these parts share one coordinate space.
    engine::Node* back = m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this;
    m_backdrop = AddConfigSprite(back, "Advanced_UIBg");
    m_title = AddConfigNodeWithChild("Advanced_Title", "Advanced_Title_Word");
    m_backBtn = AddConfigNode("AdvancedBackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    m_panel = engine::Node::create();
    // Stays hidden until the entry animation shows it, 0.458 s after the transition.
    m_panel->setVisible(false);
    back->addChild(m_panel);
    engine::Node* lower = AddConfigSprite(back, "Advanced_DownBg");
    m_lower = lower;
    if (lower) lower->setVisible(false);
    const std::string& picture = m_card->heroDB.pic_hero;
    m_body = AddConfigSprite(back, "Advanced_OldBodyImg", picture.empty() ? nullptr : picture.c_str());
    if (m_body) {
        m_body->setScale(0.8f);
        m_body->setVisible(false);
    }
    if (lower) {
        const std::string name = heroFormat("%s", GetCardName(m_card).c_str());
        // A card without a title has its name drawn from a section of its own, and no title line.
        if (m_card->heroDB.title.empty()) {
            AddConfigTextLabel(lower, "Advanced_Old_NameDown", name.c_str());
        } else {
            AddConfigTextLabel(lower, "Advanced_Old_Name", name.c_str());
            AddConfigTextLabel(lower, "Advanced_Old_Title", m_card->heroDB.title.c_str());
        }
        DrawAllRankLeftToRight(lower, "Advanced_Old_RankNode", m_card->heroDB.max_rank, m_card->rank,
                               m_card->heroDB.element_type, 1.0f);
    }
    m_rightFrame = engine::Node::create();
    // Start places for the slide-in: the entry moves the right frame by -300 to x = 320 and the
    // left one by 300 to x = 0. Those moves are relative, so a change here must be matched in
    // onEnterTransitionDidFinish.
    m_rightFrame->setPosition(engine::Point(620, 0));
    back->addChild(m_rightFrame);
    m_leftFrame = engine::Node::create();
    m_leftFrame->setPosition(engine::Point(-300, 0));
    back->addChild(m_leftFrame);

    createSilhouettes(back);
    if (lower) m_starBg = AddConfigSprite(lower, "Advanced_StarBg");
    m_whiteStar = AddConfigSprite(back, "Advanced_whiteStarFullBg");
    m_yellowStar = AddConfigSprite(back, "Advanced_YellowStar");
    hide(m_starBg);
    hide(m_whiteStar);
    hide(m_yellowStar);
    // Needs m_panel and the material list, both ready by now.
    createAdvancedItem();
    setCascadeAllChildrenOpacityEnabled(true);
    drawFrame(m_leftFrame, false);
    drawFrame(m_rightFrame, true);
    m_advanceBtn = AddConfigNode("Advanced_UpgradeBtn", ENGINE_MENU_SELECTOR(UIHeroAdvancedLayer::clickToUpgrade));
    return true;
}

void UIHeroAdvancedLayer::createSilhouettes(engine::Node* back) {
    const std::string& own = m_card->heroDB.pic_hero;
    const std::string& target = m_target->pic_hero;
    // Entry 0 has the old form, 1 and 2 the new one. heroCharge shakes the three together, and
    // newHero later enlarges entry 1, so that one must carry the target's picture.
    const std::string* pictures[3] = {&own, &target, &target};
    for (int i = 0; i < 3; ++i) {
        // A missing picture leaves its entry unset; heroCharge and newHero test for that before
        // using it.
        if (pictures[i]->empty()) continue;
        m_silhouettes[i] = AddConfigSprite(back, "Advanced_OldBodyImg", pictures[i]->c_str());
        if (!m_silhouettes[i]) continue;
        m_silhouettes[i]->setScale(0.8f);
        m_silhouettes[i]->setVisible(false);
    }
    // The first two, with the old picture, start in the middle and are sent 600 points left and
    // right by yellowStar. The last two, with the new picture, wait 920 points to either side (320
    // - 920 = -600, 320 + 920 = 1240) and come in to the middle.
    const engine::Point places[4] = {{320, 400}, {320, 400}, {-600, 400}, {1240, 400}};
    for (int i = 0; i < 4; ++i) {
        const std::string& picture = i < 2 ? own : target;
        if (picture.empty()) continue;
        qk::qkShaderSprite* flash = qk::qkShaderSprite::create(picture.c_str());
        if (!flash) continue;
        flash->setPosition(places[i]);
        flash->setVisible(false);
        // Recolours the picture while it is still hidden. The 0.1 s are long over when yellowStar
        // shows it, so it appears in its final colours.
        flash->runAction(qk::qkAdvancedColorFromTo::create(0.1f, kBlackOpaque, kNoColour, kWhiteAdd, kWhiteAdd));
        back->addChild(flash);
        m_flashes[i] = flash;
    }
}

// Adds one looping effect; library is an index into kActors. A null parent is accepted and gives
// null, which the entry animation relies on when there is no advance button to attach to.
qk::qkFlashActor* UIHeroAdvancedLayer::addActor(engine::Node* parent, int library, const engine::Point& at) {
    if (!parent) return nullptr;
    qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(kActors[library], false, nullptr, nullptr);
    if (!actor) return nullptr;
    // Makes this layer the receiver of actionFinishHandle, which hides the actor.
    actor->registerActorDelegate(this);
    actor->setPosition(at);
    actor->playActionRepeat(0xFFFFFFFEu);
    parent->addChild(actor);
    return actor;
}

void UIHeroAdvancedLayer::createAdvancedItem() {
    if (engine::Node* anchor = AddConfigNode("Advanced_MaterialBgPos")) {
        // The anchor serves for its configured position alone, which becomes the origin of the
        // panel; slots and counts are placed relative to that.
        anchor->setVisible(false);
        m_panel->setPosition(anchor->getPosition());
    }
    // Frames are laid out for kSlots places even if fewer materials are needed. With two
    // materials, slots 0 and 1 stay free for their icons and the others get the "no material"
    // sign.
    for (int slot = 0; slot < kSlots; ++slot) {
        engine::Node* bg = AddConfigNode(m_panel, "Advanced_MaterialBg");
        if (!bg) continue;
        bg->setPosition(engine::Point(kSlotStep * slot, 0));
        if (slot >= static_cast<int>(m_materials.size()))
            if (engine::Node* none = AddConfigNode(bg, "Advanced_NoMaterialIcon")) {
                const engine::Size size = bg->getContentSize();
                none->setPosition(engine::Point(size.width / 2, size.height / 2));
            }
    }
    // Both sets of counts are written now, while the holdings are unchanged; materialsFly just
    // swaps which one is visible.
    m_beforeCounts = engine::Node::create();
    m_afterCounts = engine::Node::create();
    m_afterCounts->setVisible(false);
    m_panel->addChild(m_beforeCounts);
    m_panel->addChild(m_afterCounts);
    m_flying = engine::Node::create();
    // The copies hang on the background and not on the panel, so kPaths can be given in
    // screen-like coordinates that do not shift when the panel moves.
    m_flying->setVisible(false);
    (m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this)->addChild(m_flying);

    CardMaterial* holdings = game()->getCardMaterial();
    float x = 8;
    for (Material& m : m_materials) {
        const std::string key = heroFormat("%d", m.id);
        const MaterialConfig* count = holdings ? holdings->getMaterialFromTree(key.c_str()) : nullptr;
        // A material the player has no entry for counts as 0, and so does a negative number.
        m.held = count ? std::max(0, count->num) : 0;
        // With 3 held and 5 needed the text is 3/5 with a red 3; with 5 or more held the first
        // number is green.
        const char* colour = m.held < m.needed ? "red" : "green";
        if (qk::qkTextLabel* before = AddConfigTextLabel(m_beforeCounts, "Advanced_Material_Lv", "")) {
            before->setString(
                heroFormat("{%s}%lld{newColor:ffee7e}/%lld", colour, clampCount(m.held), clampCount(m.needed)).c_str(),
                -1, qk::TextAglinRight);
            before->setPosition(engine::Point(x, -100));
        }
        if (qk::qkTextLabel* after = AddConfigTextLabel(m_afterCounts, "Advanced_Material_Lv", "")) {
            // What remains after payment, for instance 2/5 when 7 were held and 5 are needed. It
            // stays hidden until materialsFly.
            after->setString(
                heroFormat("{green}%lld{newColor:ffee7e}/%lld", clampCount(m.held - m.needed), clampCount(m.needed))
                    .c_str(),
                -1, qk::TextAglinRight);
            after->setPosition(engine::Point(x, -100));
        }
        x += kSlotStep;
    }
    x = 48;
    for (size_t i = 0; i < m_materials.size(); ++i, x += kSlotStep) {
        Material& m = m_materials[i];
        const MaterialConfig* row = holdings ? holdings->getMaterialFromTable(heroFormat("%d", m.id).c_str()) : nullptr;
        // A material without a row or picture gets neither icon nor flying copy. Its place stays
        // empty, since x is advanced in the loop header and the later icons keep their slots.
        if (!row || row->material_pic.empty()) continue;
        m.picture = row->material_pic;
        engine::MenuItemSprite* item =
            AddBtn(m.picture.c_str(), engine::Point(x - 40, -100),
                   ENGINE_MENU_SELECTOR(UIHeroAdvancedLayer::clickMaterialInfo), true, engine::Point(0, 0));
        if (item) {
            // The index is stored plus one, so that null can mean "no material"; clickMaterialInfo
            // takes the one off again.
            item->setUserData(reinterpret_cast<void*>(i + 1));
            m_materialIcons.push_back(item);
        }
        if (qk::qkShaderSprite* copy = qk::qkShaderSprite::create(m.picture.c_str())) {
            copy->setAnchorPoint(engine::Point(0, 0));
            // The tag keeps the material's index even when an earlier material has no copy, so the
            // flight still begins on the path for its slot.
            copy->setTag(static_cast<int>(i));
            // The copy stands here during the second in which it turns white; PathThrough then
            // sets the position outright, starting from the path's first point.
            copy->setPosition(engine::Point(x, 720));
            m_flying->addChild(copy);
        }
    }
    // The held numbers were needed just for the texts above. evolutionOk reads them afresh, as the
    // holdings may have changed by then.
    for (Material& m : m_materials) m.held = 0;
    AddConfigNode(m_panel, "updateSkill_flowerBg");
}

// Fills one side of the comparison. The left frame takes the card's own row and level, the right
// one the target's row at level 1; the sections are otherwise shared, so both sides line up.
void UIHeroAdvancedLayer::drawFrame(engine::Node* frame, bool target) {
    const char* colour = target ? kNewValue : kCaption;
    const HeroDB& row = target ? *m_target : m_card->heroDB;
    const Attributes& values = target ? m_new : m_old;
    AddConfigSprite(frame, target ? "Advanced_Info_BG_Right" : "Advanced_Info_BG");
    if (!row.title.empty())
        DrawString(frame, "Advanced_Info_title",
                   heroFormat("{%s}%s{%s}%s", kCaption, heroText("STR_ADV_TITLE"), colour, row.title.c_str()).c_str(),
                   m_style, qk::TextAglinLeft, -1, this);
    // With no title line drawn above it, the level uses a different section.
    const char* levelSection = row.title.empty() ? "Advanced_Info_Lv_Left" : "Advanced_Info_Lv";
    // The old form shows for example LV.40/60, with the 40 in the kBelowMax colour because it is
    // under the maximum; at 60/60 both numbers share the frame's colour. The new form reads LV.1/
    // and its own maximum.
    const std::string level =
        target ? heroFormat("{%s}LV.{%s}%d/%d", kCaption, colour, 1, row.max_level)
               : heroFormat("{%s}LV.{%s}%d{%s}/%d", kCaption, m_card->level < row.max_level ? kBelowMax : colour,
                            m_card->level, colour, row.max_level);
    DrawString(frame, levelSection, level.c_str(), m_style, qk::TextAglinLeft, -1, this);
    for (int icon = 1; icon <= 6; ++icon)
        if (engine::Node* node = AddConfigSprite(frame, heroFormat("Advanced_Info_Icon%d", icon).c_str()))
            node->setScale(0.75f);
    const char* value = target ? kNewValue : kOldValue;
    // Cost and act are whole numbers; the formula results are floats and are rounded to whole
    // numbers by %1.0f for display.
    drawIconValue(frame, "Advanced_Info_CostValue", "STR_COST", heroFormat("%d", values.cost), value);
    drawIconValue(frame, "Advanced_Info_HpValue", "STR_HP", heroFormat("%1.0f", values.hp), value);
    drawIconValue(frame, "Advanced_Info_RecoveryValue", "STR_RECOVERY", heroFormat("%1.0f", values.recovery), value);
    drawIconValue(frame, "Advanced_Info_ActValue", "STR_ACTION_VAL", heroFormat("%d", values.act), value);
    drawIconValue(frame, "Advanced_Info_AttackValue", "STR_ATTACK", heroFormat("%1.0f", values.attack), value);
    drawIconValue(frame, "Advanced_Info_defValue", "STR_ARMOR", heroFormat("%1.0f", values.armour), value);
    AddConfigSprite(frame, "Advanced_Info_Line");
    if (!target)
        if (qk::qkShaderSprite* arrow = AddConfigSprite(frame, "Advanced_Info_Arrow")) {
            // Placed behind the frame's other parts at first; the entry animation raises it to 1
            // once it has turned white.
            arrow->setZOrder(-1);
            m_arrow = arrow;
        }
    drawActiveSkillInfo(frame, row.active_skill_id, colour);
}

// The caption keeps one colour in both frames, and the colour passed in marks the value alone.
void UIHeroAdvancedLayer::drawIconValue(engine::Node* frame, const char* section, const char* caption,
                                        const std::string& value, const char* colour) {
    DrawString(frame, section, heroFormat("{%s}%s{%s}%s", kOldValue, heroText(caption), colour, value.c_str()).c_str(),
               m_style, qk::TextAglinLeft, -1, this);
}

void UIHeroAdvancedLayer::drawActiveSkillInfo(engine::Node* frame, int skillId, const char* colour) {
    skillTree* tree = game()->getSkillTree();
    const skillConfig* skill = tree ? tree->getSkillConfigFromTable(heroFormat("%d", skillId).c_str()) : nullptr;
    // A skill id without a table row leaves the skill part of the frame empty.
    if (!skill) return;
    DrawString(
        frame, "Advanced_ActiveSkillName",
        heroFormat("{%s}%s{%s}%s", kCaption, heroText("STR_HERO_SKILL"), colour, skill->skill_name.c_str()).c_str(),
        m_style, qk::TextAglinLeft, -1, this);
    DrawString(frame, "Advanced_ActiveSkillDes", heroFormat("{%s}%s", kOldValue, skill->skill_des.c_str()).c_str(),
               m_style, qk::TextAglinLeft, kSkillWidth, this);
}

// Plays the entry: the title, panel, picture and frames arrive one after another, the right frame
// last at 1.25 + 0.24 = 1.49 s. The moves are relative to the places set in init, so this is meant
// for one run per layer. SyntheticLayer goes straight to the QMyLayer version and skips all of it.
void UIHeroAdvancedLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    // The constructor stored this too; storing it again covers a change made by other code before
    // the transition ended.
    game()->setStorageState(kAdvanceState);
    using engine::DelayTime;
    using engine::Point;
    using engine::Sequence;
    // Both slide 640 points to the left, so their configured places must lie that far right of
    // where they are to rest. interfaceLeaves sends them off to the right again.
    for (engine::Node* node : {m_title, m_backBtn})
        if (node)
            node->runAction(
                Sequence::create(DelayTime::create(1.0f / 3),
                                 engine::EaseBackInOut::create(engine::MoveBy::create(0.3f, Point(-640, 0))), nullptr));
    // Rises by 130 in a jump and then hops in place, as the second jump has no distance.
    if (m_advanceBtn)
        m_advanceBtn->runAction(Sequence::create(DelayTime::create(0.208f),
                                                 engine::JumpBy::create(0.1f, Point(0, 130), 30, 1),
                                                 engine::JumpBy::create(0.1f, Point(0, 0), 20, 1), nullptr));
    if (m_panel)
        m_panel->runAction(Sequence::create(DelayTime::create(0.458f), engine::Show::create(),
                                            engine::EaseBackInOut::create(engine::MoveBy::create(0.2f, Point(0, 120))),
                                            engine::CallFunc::create([this] {
                                                // Started when the panel has finished rising. The
                                                // two hops of -5 and 5 cancel out, so the icons end
                                                // in their configured places.
                                                for (engine::Node* icon : m_materialIcons)
                                                    icon->runAction(Sequence::create(
                                                        engine::JumpBy::create(0.2f, Point(0, -5), 15, 1),
                                                        engine::JumpBy::create(0.1f, Point(0, 5), 8, 1), nullptr));
                                            }),
                                            nullptr));
    if (m_lower) {
        m_lower->setVisible(true);
        m_lower->runAction(engine::FadeIn::create(0.375f));
    }
    if (m_body) {
        m_body->setVisible(true);
        // The fade is done at 0.375 s, while the blur builds up and clears within 0.6 s; after
        // that the blur shader is taken off the picture.
        m_body->runAction(engine::Spawn::create(
            engine::FadeIn::create(0.375f),
            Sequence::create(qk::qkBlurFromTo::create(0.3f, qk::qkShaderBlur::horizontal, 0.0f, 1.0f),
                             qk::qkBlurFromTo::create(0.3f, qk::qkShaderBlur::horizontal, 1.0f, 0.0f),
                             qk::qkRemoveShader::create(), nullptr),
            nullptr));
    }
    if (m_leftFrame)
        m_leftFrame->runAction(
            Sequence::create(DelayTime::create(0.667f),
                             engine::EaseBounceOut::create(engine::MoveBy::create(0.17f, Point(300, 0))), nullptr));
    // The last part to arrive, so its callback is the place where the button's particles and the
    // hero's voice begin.
    if (m_rightFrame)
        m_rightFrame->runAction(Sequence::create(
            DelayTime::create(1.25f), engine::EaseBounceOut::create(engine::MoveBy::create(0.24f, Point(-300, 0))),
            engine::CallFunc::create([this] {
                addActor(m_advanceBtn, kButtonParticle, Point(40, 130));
                GameSound::PlayVoice(heroFormat("VOICE_HERO_%d", m_card->hero_id).c_str());
            }),
            nullptr));
    if (m_arrow) {
        // Starts black; whitens and settles with a small bounce.
        m_arrow->setColor(engine::Color3B(0, 0, 0));
        m_arrow->runAction(
            Sequence::create(DelayTime::create(0.917f), engine::TintTo::create(0.125f, 255, 255, 255),
                             engine::CallFunc::create([this] { m_arrow->setZOrder(1); }),
                             engine::Spawn::create(engine::ScaleTo::create(0.0625f, 0.9f),
                                                   engine::MoveBy::create(0.0625f, Point(-5, 0)), nullptr),
                             engine::Spawn::create(engine::ScaleTo::create(0.0625f, 1.0f),
                                                   engine::MoveBy::create(0.0625f, Point(5, 0)), nullptr),
                             nullptr));
    }
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

// The base class sees the touch, but the false return means this layer does not claim it.
bool UIHeroAdvancedLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    QMyLayer::ccTouchBegan(touch, event);
    return false;
}

// A finished effect is hidden and stays with its parent, which lets go of it when the screen is
// torn down.
void UIHeroAdvancedLayer::actionFinishHandle(qk::qkFlashActor* actor) {
    if (actor) actor->setVisible(false);
}

// Closes the open tip and gives up the reference taken in clickMaterialInfo. The member is cleared
// first, so a call that comes back here during closeMyTip finds nothing to do, and the release
// comes last because the tip must outlive its own closing.
void UIHeroAdvancedLayer::closeTip() {
    if (!m_tip) return;
    showMaterialInfo* tip = m_tip;
    m_tip = nullptr;
    tip->closeMyTip();
    tip->release();
}

void UIHeroAdvancedLayer::clickMaterialInfo(engine::Object* sender) {
    // Keeps it to one tip at a time, even if the new tap turns out to have no material.
    closeTip();
    auto* item = dynamic_cast<engine::Node*>(sender);
    // Icon 1 stands for m_materials[0]. A value of 0 or one past the list is dropped, so the
    // subtraction below cannot run out of range.
    const size_t index = item ? reinterpret_cast<size_t>(item->getUserData()) : 0;
    if (index == 0 || index > m_materials.size()) return;
    CardMaterial* holdings = game()->getCardMaterial();
    const MaterialConfig* row =
        holdings ? holdings->getMaterialFromTable(heroFormat("%d", m_materials[index - 1].id).c_str()) : nullptr;
    if (!row) return;
    showMaterialInfo* tip = showMaterialInfo::create();
    if (!tip) return;
    tip->setMaterialInfo(row, m_style, item->convertToWorldSpace(engine::Point(0, 0)));
    addChild(tip, 10);
    // The parent's reference may end before closeTip runs; this one keeps m_tip valid until then.
    tip->retain();
    m_tip = tip;
}

// Asks first when the card sits in a slot and the new form's cost would not fit; nothing is sent
// on that path. A card with slot_id 0 skips the question and goes straight on to the request.
void UIHeroAdvancedLayer::clickToUpgrade(engine::Object*) {
    if (m_card->slot_id != 0 && costIsFull(m_card, m_target->cost)) {
        MsgBox("CostIsFullMsg", kCostBoxAction, heroText("STR_COST_IS_FULL_UPGRADE_TITLE"),
               heroText("STR_COST_IS_FULL_UPGRADE_DES"), 0, this);
        return;
    }
    clickToUpgradeNext();
}

void UIHeroAdvancedLayer::clickToUpgradeNext() {
    // From evolutionOk until the card view is up, a tap has no effect.
    if (m_locked) return;
    NetInGame* facade = game()->getNetInGame();
    // One request at a time: a second tap before the reply sends nothing.
    if (!facade || facade->isUpgradeAwaited()) return;
    // Registered before sending, so that this layer is known to the facade by the time the reply
    // arrives.
    facade->setHeroAdvancedLayer(this);
    facade->requestUpgrade(m_card->id, kAdvanceType, 0);
}

// Takes the payment off the local holdings and starts the sequence. The entries are changed in
// place, so code that reads the same tree afterwards sees the new counts without another request.
void UIHeroAdvancedLayer::evolutionOk() {
    CardMaterial* holdings = game()->getCardMaterial();
    for (Material& m : m_materials) {
        MaterialConfig* count = holdings ? holdings->getMaterialFromTree(heroFormat("%d", m.id).c_str()) : nullptr;
        if (!count) continue;
        m.held = count->num;
        // With 7 held and 5 needed, 2 are left; a shortfall is stored as 0 and not as a negative
        // count. The cap makes the cast to int below lossless.
        const int64_t left = std::max<int64_t>(0, m.held - m.needed);
        count->num = static_cast<int>(std::min<int64_t>(left, INT_MAX));
    }
    addActor(this, kButtonLoop, engine::Point(175, 200));
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->resetGuide();
    // Lifted by resetBtnLock at the end of heroCardView. Until then OnOperBack and
    // clickToUpgradeNext return at once, so the screen is not left in the middle of the chain by
    // that route.
    setLockBtn(true);
    GameSound::PlayGameSound("SOUND_ADVANCED_HERO_A");
    runAction(engine::Sequence::create(engine::DelayTime::create(kFlightDelay),
                                       engine::CallFunc::create([this] { materialsFly(); }), nullptr));
}

void UIHeroAdvancedLayer::materialsFly() {
    m_step = kMaterialsFly;
    if (m_flying) m_flying->setVisible(true);
    hide(m_beforeCounts);
    if (m_afterCounts) m_afterCounts->setVisible(true);
    engine::Array* copies = m_flying ? m_flying->getChildren() : nullptr;
    const unsigned count = copies ? copies->count() : 0;
    if (count == 0) {
        // Nothing flies: the charge waits as long as one flight would.
        runAction(engine::Sequence::create(engine::DelayTime::create(kLoneFlight),
                                           engine::CallFunc::create([this] { heroCharge(); }), nullptr));
        return;
    }
    // The copies run in step for 1 + 0.5 = 1.5 s, so the last one in the list can report for the
    // group: it alone calls heroCharge, and the others end on a harmless second Hide.
    for (unsigned i = 0; i < count; ++i) {
        auto* copy = static_cast<engine::Node*>(copies->objectAtIndex(i));
        // There are five paths; an index of 6, say, is brought down to 4, the last one.
        const int path = std::min(std::max(copy->getTag(), 0), 4);
        engine::FiniteTimeAction* done =
            i + 1 == count ? static_cast<engine::FiniteTimeAction*>(engine::CallFunc::create([this] { heroCharge(); }))
                           : engine::Hide::create();
        copy->runAction(engine::Sequence::create(
            flashWhite(1), qk::qkRemoveShader::create(),
            engine::Spawn::create(PathThrough::create(0.5f, kPaths[path]),
                                  engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.2f),
                                                           engine::ScaleTo::create(0.25f, 0.7f), nullptr),
                                  nullptr),
            engine::Hide::create(), done, nullptr));
    }
}

void UIHeroAdvancedLayer::heroCharge() {
    m_step = kHeroCharge;
    GameSound::PlayGameSound("SOUND_ADVANCED_HERO_B");
    if (m_starBg)
        m_starBg->runAction(engine::Sequence::create(engine::Show::create(), engine::ScaleTo::create(0.3f, 12),
                                                     engine::Hide::create(), nullptr));
    const float shifts[3] = {0, -10, 10};
    for (int i = 0; i < 3; ++i) {
        qk::qkShaderSprite* shape = m_silhouettes[i];
        if (!shape) continue;
        // Lined up with the picture at offsets 0, -10 and 10, so the outer two stick out on either
        // side during the shaking.
        if (m_body) shape->setPosition(m_body->getPosition() + engine::Point(shifts[i], 0));
        shape->setVisible(true);
        shape->runAction(engine::Sequence::create(silhouette(0.1f), shakeTwice(), engine::Hide::create(), nullptr));
    }
    // 180 turns of 30 degrees at 0.02 s each make 15 full rounds in 3.6 s. The picture's own
    // sequence takes 3.2 s, so the button is still spinning when interfaceLeaves begins to move
    // it.
    if (m_backBtn) m_backBtn->runAction(engine::Repeat::create(engine::RotateBy::create(0.02f, 30), 180));
    auto next = engine::CallFunc::create([this] { interfaceLeaves(); });
    // The same length without a picture: 0.1 + 2.6 + 0.5 = 3.2 s, as in the sequence on the body
    // below.
    if (!m_body) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), shakeTwice(),
                                           engine::DelayTime::create(0.5f), next, nullptr));
        return;
    }
    m_body->setVisible(true);
    m_body->runAction(engine::Sequence::create(silhouette(0.1f), shakeTwice(), flashWhite(0.5f), next, nullptr));
}

void UIHeroAdvancedLayer::interfaceLeaves() {
    m_step = kInterfaceLeaves;
    using engine::DelayTime;
    using engine::Point;
    using engine::Sequence;
    GameSound::PlayGameSound("SOUND_ADVANCED_HERO_C");
    if (m_leftFrame)
        m_leftFrame->runAction(
            Sequence::create(DelayTime::create(0.25f),
                             engine::EaseBounceOut::create(engine::MoveBy::create(0.17f, Point(-350, 0))), nullptr));
    if (m_rightFrame)
        m_rightFrame->runAction(
            Sequence::create(DelayTime::create(0.25f),
                             engine::EaseBounceOut::create(engine::MoveBy::create(0.17f, Point(350, 0))), nullptr));
    if (m_backdrop)
        m_backdrop->runAction(Sequence::create(engine::FadeOut::create(0.5f), engine::CallFunc::create([this] {
                                                   m_backdrop->removeFromParentAndCleanup(true);
                                                   // The sprite is gone after its removal, so the
                                                   // pointer is cleared along with it.
                                                   m_backdrop = nullptr;
                                               }),
                                               nullptr));
    if (m_panel)
        m_panel->runAction(
            Sequence::create(engine::MoveBy::create(0.2f, Point(0, -120)), engine::Hide::create(), nullptr));
    if (m_advanceBtn)
        m_advanceBtn->runAction(
            Sequence::create(DelayTime::create(0.208f), engine::MoveBy::create(0.2f, Point(0, -150)), nullptr));
    for (engine::Node* node : {m_title, m_backBtn})
        if (node)
            node->runAction(
                Sequence::create(DelayTime::create(0.25f), engine::MoveBy::create(0.3f, Point(740, 0)), nullptr));
    if (m_lower) m_lower->runAction(engine::FadeOut::create(0.125f));
    auto next = engine::CallFunc::create([this] { whiteStar(); });
    if (!m_body) {
        runAction(Sequence::create(DelayTime::create(0.625f), next, nullptr));
        return;
    }
    // Centres the picture and keeps its height before it is blown up and collapses.
    m_body->setPosition(Point(320, m_body->getPosition().y));
    // 0.125 s of growing plus the 0.5 s flash give 0.625 s, the delay used above when there is no
    // picture. The picture is already hidden at 0.25 s, but the flash runs on and sets the time of
    // the next step.
    m_body->runAction(Sequence::create(
        engine::ScaleTo::create(0.125f, 2),
        engine::Spawn::create(Sequence::create(engine::ScaleTo::create(0.125f, 0.6f), engine::Hide::create(), nullptr),
                              flashWhite(0.5f), nullptr),
        engine::Hide::create(), next, nullptr));
}

// Grows the star to scale 10 in half a second; without the star the same half second passes as a
// delay.
void UIHeroAdvancedLayer::whiteStar() {
    m_step = kWhiteStar;
    auto next = engine::CallFunc::create([this] { yellowStar(); });
    if (!m_whiteStar) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), next, nullptr));
        return;
    }
    m_whiteStar->runAction(engine::Sequence::create(engine::Show::create(), engine::ScaleTo::create(0.5f, 10),
                                                    engine::Hide::create(), next, nullptr));
}

void UIHeroAdvancedLayer::yellowStar() {
    m_step = kYellowStar;
    engine::Node* back = m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this;
    addActor(back, kStarUp, engine::Point(100, 700));
    addActor(back, kStarDown, engine::Point(100, 500));
    // The old form's two pictures part from the middle, the first to the left and the second to
    // the right, while the loop below brings the new form's two together there.
    for (int i = 0; i < 2; ++i)
        if (m_flashes[i])
            m_flashes[i]->runAction(engine::Sequence::create(
                engine::Show::create(), engine::MoveBy::create(0.3f, engine::Point(i == 0 ? -600 : 600, 0)), nullptr));
    for (int i = 2; i < 4; ++i)
        if (m_flashes[i])
            m_flashes[i]->runAction(engine::Sequence::create(engine::Show::create(),
                                                             engine::MoveTo::create(0.3f, engine::Point(320, 400)),
                                                             engine::Hide::create(), nullptr));
    auto next = engine::CallFunc::create([this] { newHero(); });
    if (!m_yellowStar) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), next, nullptr));
        return;
    }
    m_yellowStar->setVisible(true);
    // Starts at the scale the white star ended on, so the change from one to the other shows no
    // jump in scale. The callback sits beside the fade, so newHero begins at 0.5 s, while this
    // star is still fading out.
    m_yellowStar->setScale(10);
    m_yellowStar->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 11),
                                 engine::Spawn::create(engine::FadeOut::create(0.5f), next, nullptr), nullptr));
}

// Enlarges the new form's silhouette and hands over to the card view. SyntheticLayer starts here
// directly, so nothing in this step may rely on the earlier ones having run.
void UIHeroAdvancedLayer::newHero() {
    m_step = kNewHero;
    auto next = engine::CallFunc::create([this] { heroCardView(); });
    qk::qkShaderSprite* shape = m_silhouettes[1];
    if (!shape) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), next, nullptr));
        return;
    }
    // After an advancement the shape still has the place heroCharge gave it, 10 points left of the
    // picture. Actions, anchor and position are therefore set afresh, which gives the same start
    // on both routes.
    shape->stopAllActions();
    shape->setAnchorPoint(engine::Point(0.5f, 0.5f));
    shape->setPosition(engine::Point(320, 550));
    shape->setVisible(true);
    shape->runAction(
        engine::Sequence::create(engine::Spawn::create(flashWhite(0.5f), engine::ScaleTo::create(0.5f, 2.3f), nullptr),
                                 engine::Hide::create(), next, nullptr));
}

void UIHeroAdvancedLayer::heroCardView() {
    m_step = kHeroCardView;
    hide(m_panel);
    hide(m_leftFrame);
    hide(m_rightFrame);
    // Only an advancement locks; the synthesis keeps its button hidden.
    const bool locked = m_locked;
    if (!m_cardView) {
        if (locked) resetBtnLock();
        return;
    }
    m_cardView->setVisible(true);
    // Made transparent before the fade, or the card would be seen at full strength first. It then
    // appears over 1 s while its scale goes from 1.5 to 0.8.
    m_cardView->setOpacity(0);
    m_cardView->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(1), engine::ScaleTo::create(1, 0.8f), nullptr),
        engine::CallFunc::create([this, locked] {
            m_cardView->runWhiteHero();
            if (locked) resetBtnLock();
        }),
        nullptr));
}

void UIHeroAdvancedLayer::hideBtn() {
    setLockBtn(true);
    if (m_advanceBtn) m_advanceBtn->setVisible(false);
}

// Undoes both the lock and the hiding done by hideBtn, so calling it also brings the button back
// into view.
void UIHeroAdvancedLayer::resetBtnLock() {
    setLockBtn(false);
    if (m_advanceBtn) m_advanceBtn->setVisible(true);
}

void UIHeroAdvancedLayer::onExit() {
    // The tip is closed as soon as the screen leaves the stage; the same call in the destructor
    // then finds none left.
    closeTip();
    QMyLayer::onExit();
}

// Puts back the two shared states that the constructor and init changed, and the background
// volume, before the bag scene takes over. While the sequence plays it does nothing.
void UIHeroAdvancedLayer::OnOperBack() {
    if (m_locked) return;
    game()->setHeroInfoState(kCardInfo);
    game()->setStorageState(kStorageState);
    GameSound::setDefaultVolume(game()->getBgVoice());
    UIMgr::GetInstance()->ReplaceScene(kStorageScene, 0, 0, true);
}

UIHeroAdvancedLayerBg* UIHeroAdvancedLayerBg::create() { return CreateNode<UIHeroAdvancedLayerBg>(); }

bool UIHeroAdvancedLayerBg::init() {
    if (!QMyLayer::init()) return false;
    SetImage("starBg.png");
    return true;
}

UIHeroAdvancedAllLayer* UIHeroAdvancedAllLayer::create() { return CreateNode<UIHeroAdvancedAllLayer>(); }

// The star background is added first so that it lies under the screen. Neither child is required:
// if one cannot be built, the layer still reports success without it.
bool UIHeroAdvancedAllLayer::init() {
    if (!QMyLayer::init()) return false;
    if (UIHeroAdvancedLayerBg* bg = UIHeroAdvancedLayerBg::create()) addChild(bg);
    m_layer = UIHeroAdvancedLayer::create();
    if (m_layer) addChild(m_layer);
    return true;
}

UIHeroAdvancedScene* UIHeroAdvancedScene::create() { return CreateNode<UIHeroAdvancedScene>(); }

bool UIHeroAdvancedScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIHeroAdvancedAllLayer* all = UIHeroAdvancedAllLayer::create()) addChild(all);
    EnableTopLayer(12);
    return true;
}

}  // namespace kelvo
