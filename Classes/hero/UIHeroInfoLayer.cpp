/*
 * Builds the detail view of one hero card, pops it in, optionally plays a star-up, and leaves by
 * the route that fits how it was opened. The state in the game singleton decides the mode: 2 shows
 * a hero row as a level 1 card with one star held back, while other values show the card from
 * HeroStorage. loadCard has to run before the draw methods, because they read the row, card,
 * colours and pictures it fills in. The pop-in's last callback adds the lights and then lets a
 * touch close the view. In state 2, runWhiteHero plays the star-up and hands over to
 * starUpFinished, which redraws the stars and swaps the titles.
 */
#include "hero/UIHeroInfoLayer.h"

#include <cstdio>
#include <cstring>

#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShaderTween.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Protocols.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "formulas/Formula.h"
#include "hero/HeroStorage.h"
#include "io/qkIniFile.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr int kStorageScene = 26;
constexpr int kStorageState = 2;
constexpr unsigned int kForEver = 0xFFFFFFFE;
constexpr float kStarScale = 1.5f;
constexpr float kCostDigitScale = 0.6f;
constexpr float kParticleRise = 105;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// A key without a text gives an empty string, so callers can build a std::string from the result,
// which must never be done from a null pointer.
const char* text(const char* key) {
    const char* found = CStringMgr::Instance()->GetStr(key);
    return found ? found : "";
}

// Texts are arguments of the fixed formats, never formats.
std::string tagged(const std::string& colour, const std::string& body) { return "{" + colour + "}" + body + "{null}"; }

// The format must take exactly one double. "%1.0f" rounds to a whole number, so 1234.6 becomes
// "1235"; output beyond 63 characters is cut.
std::string number(const char* format, double value) {
    char out[64];
    std::snprintf(out, sizeof out, format, value);
    return out;
}

// May return null, which both callers check. The actor has no parent yet, so the caller has to add
// it to a node.
qk::qkFlashActor* loopActor(const char* path) {
    qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(path, false, nullptr, nullptr);
    if (actor) actor->playActionRepeat(kForEver);
    return actor;
}

}  // namespace

// Ranks 1 to 3 share one set. A rank outside 1 to 5, such as that of an empty row, gets the
// default Colours instead of failing.
UIHeroInfoLayer::Colours UIHeroInfoLayer::ColoursOf(int rank) {
    switch (rank) {
    case 1:
    case 2:
    case 3: return {"newColor:e3c4b6", "newColor:56382f", true, 0xF3AC93};
    case 4: return {"newColor:f6f4ed", "newColor:57524b", true, 0xF6F4ED};
    case 5: return {"newColor:ffeba4", "newColor:56442c", true, 0xFFF0B2};
    default: return {};
    }
}

// Rank type 3 reads section "cardBg3". Without the file the names keep their defaults, and a
// missing item falls back to an empty name, which init and drawPhrase skip.
UIHeroInfoLayer::CardPictures UIHeroInfoLayer::CardPicturesOf(int rankType) {
    CardPictures out;
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kCardBgFile);
    if (!ini) return out;
    char section[32];
    std::snprintf(section, sizeof section, "cardBg%d", rankType);
    out.bg = ini->getItem(section, "bg", "");
    out.frame = ini->getItem(section, "frame", "");
    out.line = ini->getItem(section, "line", "");
    return out;
}

// Not a straight index: element 2 uses picture 3 and element 3 uses picture 2.
std::string UIHeroInfoLayer::AreaPictureOf(int element) {
    switch (element) {
    case 1: return "card_areabg1.png";
    case 2: return "card_areabg3.png";
    case 3: return "card_areabg2.png";
    default: return "";
    }
}

UIHeroInfoLayer::~UIHeroInfoLayer() = default;

UIHeroInfoLayer* UIHeroInfoLayer::create() { return CreateNode<UIHeroInfoLayer>(); }

// Parent for the white star, the rank stars and the star-up particle. They must share it, since
// the particle's position is computed from the white star's.
engine::Node* UIHeroInfoLayer::front() { return m_pFrontSprite ? static_cast<engine::Node*>(m_pFrontSprite) : this; }

// Always returns true, even when the hero has no row: m_row then keeps its defaults and the view
// opens with empty texts. The state is kept in m_state for drawing, whereas leave reads the
// singleton again.
bool UIHeroInfoLayer::loadCard() {
    m_state = game()->getHeroInfoState();
    HeroLib* heroes = game()->getHeroLib();
    if (m_state == 2) {
        const int hero = game()->getMaterialHeroDetail();
        if (const HeroDB* row = heroes ? heroes->GetHeroInfo(hero) : nullptr) copyBtoA(&m_row, row);
        // There is no owned card in this state, so the card is made up at level 1, and the
        // attribute values and skill cost are computed for that level.
        m_card.level = 1;
        m_card.active_skill_level = 1;
        m_card.hero_id = hero;
    } else {
        copyBagDB_BtoA(&m_card, &HeroStorage::cardOf(HeroStorage::create()));
        // The card must be copied first, because its hero_id is the key for the row.
        if (const HeroDB* row = heroes ? heroes->GetHeroInfo(m_card.hero_id) : nullptr) copyBtoA(&m_row, row);
        // A missing row leaves the card's static part empty too: empty texts.
        copyBtoA(&m_card.heroDB, &m_row);
    }
    m_pictures = CardPicturesOf(m_row.rank_type);
    m_colours = ColoursOf(m_row.rank);
    return true;
}

bool UIHeroInfoLayer::init() {
    if (!QMyLayer::init()) return false;
    // Touches are taken from the very start, so they don't reach layers below during the pop-in;
    // ccTouchEnded ignores them until it is over.
    setSwallowTouches(true);
    setTouchEnabled(true);
    if (!loadCard()) return false;

    // The special background needs both conditions: a rank 5 card at level 80 of 80 gets it, at 79
    // of 80 it gets the picture of its rank type.
    if (m_card.level == m_row.max_level && m_row.rank == 5)
        AddConfigSprite("HeroInfo_Img_BG", kMaxBackground);
    else if (!m_pictures.bg.empty())
        AddConfigSprite("HeroInfo_Img_BG", m_pictures.bg.c_str());
    if (!m_pictures.frame.empty()) AddConfigSprite("HeroInfo_Img_Frame", m_pictures.frame.c_str());
    if (!m_row.pic_hero.empty()) {
        AddConfigSprite("HeroInfo_Img_Hero", m_row.pic_hero.c_str());
        // A second copy of the same picture over the first, hidden until runWhiteHero shows it.
        // The colours set here are the ones its colour tween ends on.
        if (qk::qkShaderSprite* white = AddConfigSprite("HeroInfo_Img_Hero", m_row.pic_hero.c_str())) {
            qk::qkShaderAdvanceColor* effect = qk::qkShaderAdvanceColor::create();
            effect->setAdvanceColor(qk::qkColor(0, 0, 0, 0.5f), qk::qkColor(1, 1, 1, 0));
            white->setShaderInterface(effect);
            white->setVisible(false);
            m_whiteHero = white;
        }
    }
    drawTexts();
    drawSkills();
    drawPhrase();
    drawAreaBg(m_row.element_type);

    if (engine::Node* action = AddConfigNode("HeroInfo_ActionBg")) {
        m_actionStr = AddConfigNode(action, "HeroInfo_ActionStr");
        char act[32];
        std::snprintf(act, sizeof act, "+%d", m_row.act);
        AddConfigDictImage(action, "HeroInfoMoveNum", act);
    }
    // For the star-up a rank 4 hero first shows 3 earned stars; starUpFinished redraws all 4.
    drawStars(m_state == 2 ? m_row.rank - 1 : m_row.rank);

    const bool titled = !m_row.title.empty();
    if (m_state == 2) {
        if (engine::Node* star = AddConfigSprite(front(), "HeroInfo_WhiteStar")) {
            star->setScale(kStarScale);
            const engine::Point& at = game()->getHeroInfoWhiteStarPos();
            star->setPosition(engine::Point(at.x + 21, at.y + 20));
            star->runAction(qk::qkAdvancedColorFromTo::create(0.1f, qk::qkColor(1, 1, 1, 1), qk::qkColor(0, 0, 0, 0),
                                                              qk::qkColor(0, 0, 0, 1), qk::qkColor(1, 1, 1, 0)));
            m_whiteStar = star;
        }
        if (titled) {
            // Both titles start with the same text in the same place. setOldTitle puts the former
            // title into this one, and starUpFinished replaces it with the hidden one.
            m_oldTitle = DrawString("HeroInfo_str_Title", tagged(kTitleColour, m_row.title).c_str(),
                                    game()->getFontStyle(), qk::TextAglinLeft, kLineWidth, this);
            m_newTitle = DrawString("HeroInfo_str_Title", tagged(kTitleColour, m_row.title).c_str(),
                                    game()->getFontStyle(), qk::TextAglinLeft, kLineWidth, this);
            if (m_newTitle) m_newTitle->setVisible(false);
        }
    } else if (titled) {
        DrawString("HeroInfo_str_Title", tagged(kTitleColour, m_row.title).c_str(), game()->getFontStyle(),
                   qk::TextAglinLeft, kLineWidth, this);
    }

    setCascadeOpacityEnabled(true);
    // The pop-in starts at half size, overshoots to 1.2 and settles elastically at 1.0.
    setScale(0.5f);
    const int voiceHero = m_row.id;
    const bool voice = playsVoice();
    // The callback copies the voice flag and hero id decided now; hero 12 plays "VOICE_HERO_12".
    // OnActionFin comes last, so a touch can close the view only once the lights are in place.
    runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f),
                                       engine::EaseElasticOut::create(engine::ScaleTo::create(elasticSeconds(), 1.0f)),
                                       engine::CallFunc::create([this, voice, voiceHero] {
                                           drawSurface();
                                           if (voice) {
                                               char key[32];
                                               std::snprintf(key, sizeof key, "VOICE_HERO_%d", voiceHero);
                                               GameSound::PlayVoice(key);
                                           }
                                           OnActionFin();
                                       }),
                                       nullptr));
    return true;
}

void UIHeroInfoLayer::drawTexts() {
    FontStyle* style = game()->getFontStyle();
    const std::string name = GetCardName(&m_card);
    // A hero without a title has its name placed by a different layout section.
    if (!name.empty())
        DrawString(m_row.title.empty() ? "HeroInfo_str_HeroNameDown" : "HeroInfo_str_HeroName",
                   ("{" + std::string(kNameColour) + "}" + name).c_str(), style, qk::TextAglinLeft, kLineWidth, this);
    struct Caption {
        const char* section;
        const char* key;
    };
    const Caption captions[] = {
        {"HeroInfo_str_Hp", "STR_HP"},
        {"HeroInfo_str_Attack", "STR_ATTACK"},
        {"HeroInfo_str_Recovery", "STR_RECOVERY"},
        {"HeroInfo_str_Armor", "STR_ARMOR"},
        {"HeroInfo_str_ActiveSkill", "STR_HERO_SKILL"},
        {"HeroInfo_str_LeaderSkill", "STR_LEADER_SKILL"},
    };
    for (const Caption& c : captions)
        DrawString(c.section, tagged(m_colours.primary, text(c.key)).c_str(), style, qk::TextAglinLeft, kLineWidth,
                   this);

    // The small part's colour is the bare hex of the secondary colour.
    std::string digits = m_colours.secondary;
    // Searching from position 0 tests the prefix only; a colour without it is used unchanged.
    if (digits.rfind("newColor:", 0) == 0) digits.erase(0, std::strlen("newColor:"));
    char level[160];
    // With secondary colour "newColor:56382f", level 12 and maximum 80 this gives
    // "{newColor:56382f}Lv.12{small:56382f,60.000000}/80".
    std::snprintf(level, sizeof level, "{%s}Lv.%d{small:%s,%f}/%d", m_colours.secondary.c_str(), m_card.level,
                  digits.c_str(), 60.0, m_row.max_level);
    DrawString("HeroInfo_Str_HeroLv", level, style, qk::TextAglinCenter, kLineWidth, this);

    struct Value {
        const char* section;
        int formula;
    };
    const Value values[] = {
        {"HeroInfo_Img_HP_Num", m_row.hp_formula_id},
        {"HeroInfo_Img_Attack_Num", m_row.damage_formula_id},
        {"HeroInfo_Img_Recovery_Num", m_row.hp_recovery_formula_id},
        {"HeroInfo_Img_Armor_Num", m_row.armor_formula_id},
    };
    // The row holds formula ids, not values: each number is its formula evaluated at the card's
    // level.
    const float at = static_cast<float>(m_card.level);
    for (const Value& v : values) {
        const std::string shown =
            "{" + m_colours.primary + "}" + number("%1.0f", get_hero_formula_result_JS(v.formula, at));
        DrawString(v.section, shown.c_str(), style, qk::TextAglinRight, kLineWidth, this);
    }
}

void UIHeroInfoLayer::drawSkills() {
    FontStyle* style = game()->getFontStyle();
    skillTree* skills = game()->getSkillTree();
    const float window = engine::Director::getInstance()->getWinSize().width;
    const std::string activeId = std::to_string(m_row.active_skill_id);
    // Without a configured active skill the whole block, cost included, is left out; the leader
    // skill below is drawn either way, with placeholder texts.
    if (const skillConfig* active = skills ? skills->getSkillConfigFromTable(activeId.c_str()) : nullptr) {
        DrawString("HeroInfo_str_ActiveSkill_Name", tagged(m_colours.primary, active->skill_name).c_str(), style,
                   qk::TextAglinLeft, kLineWidth, this);
        DrawString("HeroInfo_ActiveSkill_Des", tagged(kDescColour, active->skill_des).c_str(), style, qk::TextAglinLeft,
                   575, this);
        char level[64];
        std::snprintf(level, sizeof level, "Lv.%d/%d", m_card.active_skill_level, active->max_lv);
        DrawString("HeroInfo_ActiveSkill_Lv", tagged(m_colours.primary, level).c_str(), style, qk::TextAglinLeft,
                   kLineWidth, this);
        // The cost follows the skill's own level, not the card's level.
        const float cost =
            get_hero_formula_result_JS(active->skill_cost, static_cast<float>(m_card.active_skill_level));
        DrawString("HeroInfo_Active_Cost",
                   tagged(m_colours.primary, std::string(text("STR_ENERGY_COST")) + number("%1.0f", cost)).c_str(),
                   style, qk::TextAglinLeft, kLineWidth, this);
    }
    const std::string leaderId = std::to_string(m_row.leader_skill_id);
    const skillConfig* leader = skills ? skills->getSkillConfigFromTable(leaderId.c_str()) : nullptr;
    const std::string name = leader ? leader->skill_name : text("STR_LEADER_SKILL_NAME_NULL");
    const std::string desc = leader ? leader->skill_des : text("STR_LEADER_SKILL_DES_NULL");
    DrawString("HeroInfo_str_LeaderSkill_Name", tagged(m_colours.primary, name).c_str(), style, qk::TextAglinLeft,
               window, this);
    DrawString("HeroInfo_LeaderSkill_Des", tagged(kDescColour, desc).c_str(), style, qk::TextAglinLeft, window, this);
}

void UIHeroInfoLayer::drawPhrase() {
    engine::Sprite* holder = engine::Sprite::create();
    if (!holder) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The line and the phrase hang under one holder, so a single fade takes both away; without
    // cascading opacity the children would stay visible.
    holder->setCascadeOpacityEnabled(true);
    holder->setPosition(engine::Point(window.width / 2, window.height / 2));
    addChild(holder);
    if (!m_pictures.line.empty())
        if (engine::Node* line = AddConfigSprite(holder, "heroInfoBgLine", m_pictures.line.c_str())) line->setScale(2);
    qk::qkTextLabel* phrase = DrawString(holder, "HeroInfo_str_phrase", m_row.hero_phras.c_str(),
                                         game()->getFontStyle(), qk::TextAglinCenter, window.width, this);
    if (phrase && m_colours.hasPhrase) phrase->setColor(GetColor3B(m_colours.phrase));
    // Fully faded after 7 seconds: 5 of waiting and 2 of fading. The holder stays a child of the
    // layer.
    holder->runAction(engine::Sequence::create(engine::DelayTime::create(5), engine::FadeOut::create(2), nullptr));
}

void UIHeroInfoLayer::drawAreaBg(int element) {
    const std::string picture = AreaPictureOf(element);
    m_costBadge = AddConfigSprite("costPicBg", picture.c_str());
    // With no badge there is no cost to show, and drawSurface skips the light that would sit on
    // it.
    if (!m_costBadge) return;
    AddConfigNode(m_costBadge, "costPicBgStr");
    char cost[32];
    std::snprintf(cost, sizeof cost, "%d", m_row.cost);
    if (engine::Node* digits = AddConfigDictImage(m_costBadge, "HeroInfoCostNum", cost))
        digits->setScale(kCostDigitScale);
}

// Can be called again: the former row of stars is removed first, so the star-up's redraw doesn't
// stack on the one from init.
void UIHeroInfoLayer::drawStars(int earned) {
    if (m_stars) m_stars->removeFromParentAndCleanup(true);
    m_stars =
        DrawAllRankLeftToRight(front(), "HeroInfo_RankNode", m_row.max_rank, earned, m_row.element_type, kStarScale);
}

void UIHeroInfoLayer::drawSurface() {
    // A second start (the star-up's) replaces the lights, never doubles them.
    for (engine::Node*& light : m_lights) {
        if (light) light->removeFromParentAndCleanup(true);
        light = nullptr;
    }
    struct Place {
        engine::Node* parent;
        float scale, x, y;
    };
    const Place places[] = {{m_actionStr, 3.4f, 28, 30}, {m_costBadge, 4.0f, 48, 48}};
    for (int i = 0; i < 2; ++i) {
        // A missing parent leaves its slot null, so the next call has nothing to remove there.
        if (!places[i].parent) continue;
        qk::qkFlashActor* light = loopActor(kSurfaceActor);
        if (!light) continue;
        light->setScale(places[i].scale);
        light->setPosition(engine::Point(places[i].x, places[i].y));
        places[i].parent->addChild(light);
        m_lights[i] = light;
    }
}

// Does nothing outside state 2 or for a hero without a title, as there is no old title then. A
// null title clears the text.
void UIHeroInfoLayer::setOldTitle(const char* title) {
    if (auto* label = dynamic_cast<qk::qkTextLabel*>(m_oldTitle))
        label->setString(tagged(kTitleColour, title ? title : "").c_str(), kLineWidth, qk::TextAglinLeft);
}

// Runs the silhouette for 0.7 seconds, then the star for 0.4, so starUpFinished comes after about
// 1.1 seconds. If either node is missing its part is skipped, but the chain still reaches
// starUpFinished.
void UIHeroInfoLayer::runWhiteHero() {
    if (m_state != 2) return;
    const qk::qkColor whiteAdd(1, 1, 1, 0);
    auto next = engine::CallFunc::create([this] {
        if (!m_whiteStar) {
            starUpFinished();
            return;
        }
        // The star grows from its initial 1.5 to 15 and ends at 1, not back at 1.5.
        m_whiteStar->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 15), engine::ScaleTo::create(0.2f, 1),
                                     engine::CallFunc::create([this] { starUpFinished(); }), nullptr));
    });
    if (!m_whiteHero) {
        // With no silhouette to carry the sequence, the layer itself runs the star step.
        runAction(next);
        return;
    }
    m_whiteHero->setVisible(true);
    m_whiteHero->setScale(0.3f);
    m_whiteHero->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 2),
                              qk::qkAdvancedColorFromTo::create(0.5f, qk::qkColor(0, 0, 0, 1), whiteAdd,
                                                                qk::qkColor(0, 0, 0, 0.5f), whiteAdd),
                              nullptr),
        // showOverWhiteHero: on to 2.5 while the silhouette fades out.
        engine::Spawn::create(engine::ScaleTo::create(0.2f, 2.5f), engine::FadeOut::create(0.2f), nullptr), next,
        nullptr));
}

void UIHeroInfoLayer::starUpFinished() {
    drawStars(m_row.rank);
    if (qk::qkFlashActor* particle = loopActor(kStarActor)) {
        // Without a star the particle falls back to the origin and lands at (0, 105).
        const engine::Point at = m_whiteStar ? m_whiteStar->getPosition() : engine::Point();
        particle->setPosition(engine::Point(at.x, at.y + kParticleRise));
        front()->addChild(particle);
    }
    // Squashes the old title to a fifth of its height in half a second. The new title waits the
    // same half second, so the two don't overlap.
    if (m_oldTitle)
        m_oldTitle->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.5f, 1, 0.2f), engine::Hide::create(), nullptr));
    if (m_newTitle) {
        // Opacity must be 0 before Show, or the title would flash at full strength before fading
        // in.
        if (auto* faded = dynamic_cast<engine::RGBAProtocol*>(m_newTitle)) faded->setOpacity(0);
        m_newTitle->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Show::create(),
                                                       engine::FadeIn::create(0.5f), nullptr));
    }
    drawSurface();
    openHeroInfoTouch();
    // Each pair of jumps moves 5 down and 5 up again, so the endless bobbing never drifts from its
    // place.
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::JumpBy::create(1, engine::Point(0, -5), 20, 1),
                                 engine::JumpBy::create(1, engine::Point(0, 5), 20, 1), nullptr)));
}

void UIHeroInfoLayer::openHeroInfoTouch() { setTouchEnabled(true); }

// This flag gates only the closing touch; OnOperBack leaves even during the pop-in.
void UIHeroInfoLayer::OnActionFin() { m_popInFinished = true; }

// Every touch is claimed, because ccTouchEnded is delivered only for touches claimed here.
bool UIHeroInfoLayer::ccTouchBegan(engine::Touch*, engine::Event*) { return true; }

void UIHeroInfoLayer::ccTouchEnded(engine::Touch*, engine::Event*) {
    if (m_popInFinished) leave();
}

void UIHeroInfoLayer::OnOperBack() { leave(); }

// Runs once: further touches or back presses after the first do nothing, so a scene is not popped
// or replaced twice.
void UIHeroInfoLayer::leave() {
    if (m_acted) return;
    m_acted = true;
    // Keeps the layer alive until the autorelease pool drains, since closing it or changing the
    // scene below may drop the last other reference while this method still runs.
    retain();
    autorelease();
    GameSound::setDefaultVolume(game()->getBgVoice());
    switch (game()->getHeroInfoState()) {
    case 2:
        // Reset to 1 so that the next view opened doesn't start in star-up mode. The storage state
        // is also set before the scene is replaced.
        game()->setHeroInfoState(1);
        game()->setStorageState(kStorageState);
        UIMgr::GetInstance()->ReplaceScene(kStorageScene, 0, 0, true);
        return;
    case 3:
        // In state 3 only this layer closes and the scene beneath stays; the default case pops the
        // whole scene.
        close(false);
        game()->setHeroInfoState(1);
        return;
    default: UIMgr::GetInstance()->PopScene(); return;
    }
}

UIHeroInfoLayerBG* UIHeroInfoLayerBG::create() { return CreateNode<UIHeroInfoLayerBG>(); }

// A failed child leaves this wrapper empty but does not fail it; the layer and the scene below
// treat their children the same way.
bool UIHeroInfoLayerBG::init() {
    if (!QMyLayer::init()) return false;
    m_info = UIHeroInfoLayer::create();
    if (m_info) addChild(m_info);
    return true;
}

UIHeroInfoAllLayer* UIHeroInfoAllLayer::create() { return CreateNode<UIHeroInfoAllLayer>(); }

bool UIHeroInfoAllLayer::init() {
    if (!QMyLayer::init()) return false;
    m_bg = UIHeroInfoLayerBG::create();
    if (m_bg) addChild(m_bg);
    return true;
}

UIHeroInfoScene* UIHeroInfoScene::create() { return CreateNode<UIHeroInfoScene>(); }

// The base scene must be set up before the layers are added. They nest: the scene holds the
// all-layer, which holds the background layer, which holds the info layer.
bool UIHeroInfoScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIHeroInfoAllLayer* layer = UIHeroInfoAllLayer::create()) addChild(layer);
    EnableTopLayer(4);
    return true;
}

}  // namespace kelvo
