/*
 * Shows a card's active skill with its level, energy cost and the materials for the next level,
 * and runs the upgrade. getWhichHero gathers the card, skill and cost data into m_config and
 * m_materials, from which initInfo and createMaterialOfUpdateSkill then draw. The button sends the
 * request through the network facade, with this layer registered there beforehand.
 * countMaterialNum deducts the materials and starts the effect, and a scheduled tick counter
 * finally replaces the scene. m_locked keeps the button from sending again in the meantime.
 */
#include "hero/UIUpdateSkillLayer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/input/MenuItem.h"
#include "engine/input/Touch.h"
#include "formulas/Formula.h"
#include "hero/HeroScreenText.h"
#include "hero/HeroStorage.h"
#include "net/NetInGame.h"
#include "net/data/CardMaterial.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr float kLineWidth300 = 300;
constexpr float kCountWidth = 100;
constexpr int kSkillUpType = 2;

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// A whole decimal number, all of the field; false otherwise.
bool wholeNumber(const std::string& field, long long& out) {
    if (field.empty()) return false;
    // strtoll sets errno on overflow but does not reset it on success, so an old error must be
    // cleared first. The end pointer has to reach the terminator: "12" passes, "12a" and "abc"
    // fail. On failure out is left untouched.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(field.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = value;
    return true;
}

// Returns one piece more than there are separators, empty ones included: "a;;b" split at ';' gives
// "a", "" and "b", and an empty text gives a single empty piece.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(by, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

// Reads entries of the form id>count separated by semicolons: "101>5;102>3" gives two needs. An
// entry without '>' is dropped, which also takes care of a trailing semicolon. A field that is no
// whole number or out of range leaves the member at its default, but the entry still counts, and
// fields after the second are ignored.
std::vector<MaterialNeed> parseMaterialNeeds(const std::string& text) {
    std::vector<MaterialNeed> out;
    if (text.empty()) return out;
    for (const std::string& entry : split(text, ';')) {
        const std::vector<std::string> fields = split(entry, '>');
        if (fields.size() < 2) continue;
        long long id = 0, needed = 0;
        MaterialNeed need;
        if (wholeNumber(fields[0], id) && id >= INT_MIN && id <= INT_MAX) need.id = static_cast<int>(id);
        if (wholeNumber(fields[1], needed) && needed > 0) need.needed = needed;
        out.push_back(need);
    }
    return out;
}

// Both objects are created with a reference owned by this layer, which the destructor gives back
// with release.
UIUpdateSkillLayer::UIUpdateSkillLayer() : m_config(new skillUpdateConfig()), m_card(new BagDB()) {}

UIUpdateSkillLayer::~UIUpdateSkillLayer() {
    closeTip();
    m_card->release();
    m_config->release();
}

UIUpdateSkillLayer* UIUpdateSkillLayer::create() { return CreateNode<UIUpdateSkillLayer>(); }

bool UIUpdateSkillLayer::isFullLv() const { return m_config->skillLevel == m_config->skill.max_lv; }

// Must run before the drawing methods, which read what it fills. The chain of lookups goes from
// the card to its skill row, then to the cost row for the current level, and from there to each
// material. Where a lookup finds nothing, the fields it would have filled keep their earlier
// values.
void UIUpdateSkillLayer::getWhichHero() {
    GameCommonFun::copyBagDB_BtoA(m_card, &HeroStorage::cardOf(HeroStorage::create()));
    const HeroDB& row = m_card->heroDB;
    m_config->heroId = m_card->hero_id;
    m_config->cardId = m_card->id;
    m_config->picture = row.pic_hero;
    m_config->act = m_card->act;
    m_config->name = row.name;
    m_config->title = row.title;
    m_config->rank = m_card->rank;
    m_config->maxRank = row.max_rank;
    m_config->element = row.element_type;
    m_config->level = m_card->level;
    m_config->maxLevel = row.max_level;
    m_config->skillLevel = m_card->active_skill_level;

    skillTree* tree = game()->getSkillTree();
    const skillConfig* skill =
        tree ? tree->getSkillConfigFromTable(heroFormat("%d", row.active_skill_id).c_str()) : nullptr;
    if (skill) {
        m_config->skill.skill_id = skill->skill_id;
        m_config->skill.skill_name = skill->skill_name;
        m_config->skill.skill_des = skill->skill_des;
        m_config->skill.max_lv = skill->max_lv;
        m_config->costFormula = skill->skill_cost;
    }
    // The cost table is loaded before the lookup below asks for a row of it.
    if (skillCost* costs = game()->getSkillCost()) costs->loadSkillCost();
    // Cleared before the early return, so a skill without a cost row leaves an empty list instead
    // of an old one.
    m_materials.clear();
    // The key joins skill id and current level: skill 12 at level 3 looks up "12_3", the price of
    // going from 3 to 4.
    const skillCostConfig* cost =
        tree ? tree->getSkillCostFromTable(heroFormat("%d_%d", m_config->skill.skill_id, m_config->skillLevel).c_str())
             : nullptr;
    if (!cost) return;
    CardMaterial* held = game()->getCardMaterial();
    for (const MaterialNeed& need : parseMaterialNeeds(cost->material_cost)) {
        Material m;
        m.id = need.id;
        m.needed = need.needed;
        const std::string key = heroFormat("%d", need.id);
        // The tree supplies how many the player holds, the table what the material looks like and
        // is called. A material missing from the tree counts as 0 held, and one missing from the
        // table is still added, so the need stays in the list.
        if (const MaterialConfig* count = held ? held->getMaterialFromTree(key.c_str()) : nullptr)
            m.held = std::max(0, count->num);
        if (const MaterialConfig* row = held ? held->getMaterialFromTable(key.c_str()) : nullptr) {
            m.picture = row->material_pic;
            m.name = row->material_name;
            m.des = row->des;
            m.type = row->type;
            m.attrType = row->attr_type;
            m.title = row->title;
        }
        m_materials.push_back(m);
    }
}

bool UIUpdateSkillLayer::init() {
    if (!QMyLayer::init()) return false;
    m_style = game()->getFontStyle();
    setTouchEnabled(true);
    SetImage("herocard_BG.png");
    // The order matters: getWhichHero supplies the data, and initInfo empties the container and
    // the menu, so it would wipe the material buttons if it ran after createMaterialOfUpdateSkill.
    getWhichHero();
    initInfo();
    createMaterialOfUpdateSkill();
    return true;
}

void UIUpdateSkillLayer::initInfo() {
    if (m_pContainer) m_pContainer->removeAllChildren();
    if (GetMenu()) GetMenu()->removeAllChildren();
    engine::Node* panel = AddConfigSprite("updateSkill_lvBg");
    m_panel = panel;
    AddConfigNode("updateSkill_TitleBG");
    AddConfigNode("updateSkill_Title_Word");
    AddConfigNode("HeroUpdateBackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    GameSound::PlayVoice(heroFormat("VOICE_HERO_%d", m_config->heroId).c_str());
    // The texts and pictures below are children of the panel, so without it there is nothing to
    // attach them to.
    if (!panel) return;

    const std::string name = heroFormat("%s", GetCardName(m_card).c_str());
    // A card without a title shows its name at a place of its own, so no gap is left where the
    // title would be.
    if (m_config->title.empty()) {
        AddConfigTextLabel(panel, "updateSkill_NameDown", name.c_str());
    } else {
        AddConfigTextLabel(panel, "updateSkill_Name", name.c_str());
        AddConfigTextLabel(panel, "updateSkill_Title", m_config->title.c_str());
    }
    DrawAllRankLeftToRight(panel, "updateSkill_RankNode", m_config->maxRank, m_config->rank, m_config->element, 1.0f);
    if (!m_config->picture.empty()) AddConfigSprite(panel, "updateSkill_HeroBody", m_config->picture.c_str());
    AddConfigSprite(panel, "updateSkillBg2");
    DrawString(panel, "updateSkill_skillName", ("{newColor:ffeba4}" + m_config->skill.skill_name).c_str(), m_style,
               qk::TextAglinCenter, 0, this);
    DrawString(panel, "updateSkill_Des", m_config->skill.skill_des.c_str(), m_style, qk::TextAglinLeft, kLineWidth,
               this);

    const int level = m_config->skillLevel, top = m_config->skill.max_lv;
    const float now = get_hero_formula_result_JS(m_config->costFormula, static_cast<float>(level));
    const float next = get_hero_formula_result_JS(m_config->costFormula, static_cast<float>(level + 1));
    // At the top level there is no next level to compare with, so the arrows, the green values and
    // the update button are left out. Below it, level 5 of 10 reads "Lv.5/10" with "6/10" in green
    // beside it.
    if (isFullLv()) {
        DrawString(panel, "updateSkill_skillLv",
                   heroFormat("{newColor:e8ce89}Lv.%d/%d%s{null}", level, top, heroText("STR_FULL_LV")).c_str(),
                   m_style, qk::TextAglinLeft, kLineWidth300, this);
        DrawString(panel, "updateSkill_EnergyCost",
                   heroFormat("{newColor:e8ce89}%s%1.0f{null}", heroText("STR_ENERGY_COST"), now).c_str(), m_style,
                   qk::TextAglinLeft, kLineWidth300, this);
        AddConfigNode("HeroUpdate_Max");
        return;
    }
    DrawString(panel, "updateSkill_skillLv", heroFormat("{newColor:e8ce89}Lv.%d/%d", level, top).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth300, this);
    DrawString(panel, "updateSkill_skillLvFixed", heroFormat("{green}%d/%d{null}", level + 1, top).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth, this);
    AddConfigNode(panel, "skillLvArrow");
    DrawString(panel, "updateSkill_EnergyCost",
               heroFormat("{newColor:e8ce89}%s%1.0f", heroText("STR_ENERGY_COST"), now).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth300, this);
    DrawString(panel, "updateSkill_EnergyAfter", heroFormat("{green}%1.0f{null}", next).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth, this);
    AddConfigNode(panel, "skillLvEnergyArrow");
    AddConfigNode("updateSkill_ClickToUpdate", ENGINE_MENU_SELECTOR(UIUpdateSkillLayer::updateSkillLv));
}

void UIUpdateSkillLayer::createMaterialOfUpdateSkill() {
    // Nothing more is needed at the full level; with the list empty, each slot below gets the
    // empty icon.
    if (isFullLv()) m_materials.clear();
    engine::Point origin;
    if (engine::Node* anchor = AddConfigNode("updateSkill_MaterialBgPos")) {
        // The anchor only lends its position and is hidden at once. If it cannot be made, the
        // slots start from (0, 0).
        anchor->setVisible(false);
        origin = anchor->getPosition();
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        engine::Node* bg = AddConfigNode("updateSkill_MaterialBg");
        if (!bg) continue;
        bg->setPosition(engine::Point(origin.x + kSlotStep * slot, origin.y));
        // With two materials, slots 0 and 1 are left for the buttons of the next loop and the
        // slots from 2 on get the empty icon, centred on their background.
        if (slot >= static_cast<int>(m_materials.size()))
            if (engine::Node* none = AddConfigNode(bg, "updateSkill_NoMaterialIcon")) {
                const engine::Size size = bg->getContentSize();
                none->setPosition(engine::Point(size.width / 2, size.height / 2));
            }
    }
    for (size_t i = 0; i < m_materials.size(); ++i) {
        const Material& m = m_materials[i];
        engine::MenuItemSprite* item =
            AddBtn(m.picture.c_str(), engine::Point(origin.x + kSlotStep * static_cast<float>(i), origin.y),
                   ENGINE_MENU_SELECTOR(UIUpdateSkillLayer::displayDes), true, engine::Point(0.5f, 0.5f));
        if (!item) continue;
        // The tag is how countMaterialNum tells material icons from the other menu children, such
        // as the back button.
        item->setTag(kIconTag);
        // The index is stored plus one, so that an item without user data, which reads as 0,
        // cannot be taken for the first material. displayDes subtracts the one again.
        item->setUserData(reinterpret_cast<void*>(i + 1));
        // Holding 3 of 5 shows the 3 in red; 5 of 5 is enough and shows green.
        const char* colour = m.held < m.needed ? "red" : "green";
        if (qk::qkTextLabel* count = AddConfigTextLabel(item, "updateSkill_Material_Num", ""))
            count->setString(heroFormat("{%s}%lld{newColor:ffee7e}/%lld", colour, static_cast<long long>(m.held),
                                        static_cast<long long>(m.needed))
                                 .c_str(),
                             kCountWidth, qk::TextAglinRight);
    }
    AddConfigNode("updateSkill_flowerBg");
}

bool UIUpdateSkillLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    QMyLayer::ccTouchBegan(touch, event);
    if (touch) m_tipPoint = touch->getLocation();
    // The base class's answer is dropped and false returned, so this layer does not claim the
    // touch.
    return false;
}

void UIUpdateSkillLayer::closeTip() {
    if (!m_tip) return;
    showMaterialInfo* tip = m_tip;
    // The member is cleared before closeMyTip runs, so a call back into closeTip finds nothing and
    // the tip is released just once.
    m_tip = nullptr;
    tip->closeMyTip();
    tip->release();
}

void UIUpdateSkillLayer::displayDes(engine::Object* sender) {
    // The old tip goes first, even if the sender then turns out to have no valid index and no new
    // one opens.
    closeTip();
    auto* item = dynamic_cast<engine::Node*>(sender);
    const size_t index = item ? reinterpret_cast<size_t>(item->getUserData()) : 0;
    if (index == 0 || index > m_materials.size()) return;
    const Material& m = m_materials[index - 1];
    MaterialConfig* row = MaterialConfig::create();
    row->id = m.id;
    row->type = m.type;
    row->attr_type = m.attrType;
    row->material_pic = m.picture;
    row->material_name = m.name;
    row->des = m.des;
    row->title = m.title;
    showMaterialInfo* tip = showMaterialInfo::create();
    if (!tip) return;
    tip->setMaterialInfo(row, m_style, item->getPosition());
    addChild(tip, 10);
    // addChild holds a reference of its own; this one belongs to m_tip and is given back in
    // closeTip.
    tip->retain();
    m_tip = tip;
}

void UIUpdateSkillLayer::updateSkillLv(engine::Object*) {
    if (m_config->skillLevel >= m_config->skill.max_lv || m_locked) return;
    NetInGame* facade = game()->getNetInGame();
    if (!facade || facade->isUpgradeAwaited()) return;
    // The layer is registered before the request goes out, so the facade already knows it when the
    // answer arrives.
    facade->setUpdateSkill(this);
    facade->requestUpgrade(m_config->cardId, kSkillUpType, 0);
    // A request the manager dropped leaves the button free.
    m_locked = facade->isUpgradeAwaited();
}

void UIUpdateSkillLayer::countMaterialNum() {
    GameSound::PlayGameSound("SOUND_SKILL_UPDATE");
    m_ticks = 0;
    setTouchEnabled(false);
    CardMaterial* held = game()->getCardMaterial();
    // The count is read afresh and the price taken from the shared row: 8 held and 5 needed leave
    // 3, while 3 held and 5 needed leave 0, not -2. Since the shared row changes at once, the next
    // getWhichHero reads the reduced number, and a material listed twice is deducted twice.
    for (Material& m : m_materials) {
        MaterialConfig* count = held ? held->getMaterialFromTree(heroFormat("%d", m.id).c_str()) : nullptr;
        if (!count) continue;
        m.held = count->num;
        const int64_t left = std::max<int64_t>(0, m.held - m.needed);
        count->num = static_cast<int>(std::min<int64_t>(left, INT_MAX));
    }
    UIMgr* ui = UIMgr::GetInstance();
    // Collected first: the loop adds nodes.
    std::vector<engine::Node*> icons;
    if (engine::Node* menu = GetMenu())
        if (engine::Array* children = menu->getChildren())
            for (unsigned i = 0; i < children->count(); ++i)
                if (auto* child = dynamic_cast<engine::Node*>(children->objectAtIndex(i))) icons.push_back(child);
    for (engine::Node* icon : icons) {
        if (icon->getTag() != kIconTag) continue;
        icon->runAction(engine::FadeOut::create(kFadeSeconds));
        if (engine::Node* none = AddConfigNode("updateSkill_NoMaterialIcon")) {
            none->setPosition(icon->getPosition());
            none->setVisible(false);
            // The empty icon is invisible until Show runs as the first step, then fades in while
            // the material icon fades out over the same time. The closing nullptr ends the
            // argument list of the sequence.
            none->runAction(
                engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(kFadeSeconds), nullptr));
        }
        if (QMyFrameAnimationNode* act = ui->CreateConfigAnimation("actUpdateSkillItem", 0)) {
            act->setPosition(icon->getPosition());
            addChild(act);
        }
    }
    if (QMyFrameAnimationNode* hero = ui->CreateConfigAnimation("actUpdateSkillHero", 0)) {
        hero->setScale(2);
        addChild(hero);
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(UIUpdateSkillLayer::countUpdateAct), kTickSeconds);
}

void UIUpdateSkillLayer::countUpdateAct(float) {
    // Counts from 0 up to kLastTick inclusive before acting. Were kLastTick 3, four calls would
    // raise m_ticks to 4 and the fifth would switch the scene.
    if (m_ticks <= kLastTick) {
        ++m_ticks;
        return;
    }
    // The tick is stopped before the scene is replaced, so it cannot ask for a second replacement.
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIUpdateSkillLayer::countUpdateAct));
    m_locked = false;
    UIMgr::GetInstance()->ReplaceScene(kScene, 0, 0, true);
}

void UIUpdateSkillLayer::onExit() {
    // No tick of a left screen may switch scenes later; its tip goes too.
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIUpdateSkillLayer::countUpdateAct));
    closeTip();
    QMyLayer::onExit();
}

void UIUpdateSkillLayer::OnOperBack() {
    // Sets the default volume back to the stored background value before the scene is left.
    GameSound::setDefaultVolume(game()->getBgVoice());
    UIMgr::GetInstance()->PopScene();
}

UIUpdateSkillScene* UIUpdateSkillScene::create() { return CreateNode<UIUpdateSkillScene>(); }

bool UIUpdateSkillScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIUpdateSkillLayer* layer = UIUpdateSkillLayer::create()) addChild(layer);
    EnableTopLayer(4);
    return true;
}

}  // namespace kelvo
