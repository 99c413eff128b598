/*
 * Builds the team screen: the four fight slots with their cards, the summed attributes, the
 * leader's skill and the cost against the level's limit. Data flows one way on each build, from
 * the support bag and hero storage into the singleton's team tree, and from that tree into the
 * icons and totals, so the tree has to be rebuilt before either is drawn. A tap on a slot leaves a
 * record of it in the singleton and the current totals in the shared intent store, then switches
 * scene; the next build compares its own totals with the saved ones and shows the differences.
 */
#include "hero/UIHeroTeamInfoLayer.h"

#include <cmath>
#include <cstdio>

#include "base/qkAvlTree.h"
#include "base/qkIntent.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "formulas/Formula.h"
#include "net/NetInGame.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/IntegerObject.h"
#include "net/data/SkillTree.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/platform/GameSound.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kTeamScene = 27;
constexpr int kStorageScene = 26;
constexpr int kSupportScene = 7;
constexpr int kWorldScene = 17;
constexpr int kTeamGuide = 8;
constexpr int kResetAction = 4;
constexpr int kGuideState = 19;
constexpr int kGuideReplacedState = 22;
constexpr int kGuideDoneState = 23;
constexpr int kGuideTrigger = 13;
const engine::Point kUnlockOffset(-150, -50);

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// Takes a pointer to member so one helper can read any string of the key box. Without a key box
// the result is empty, and callers treat an empty key as "no entry" and leave the intent store
// alone.
std::string userKey(const std::string keyBox::*key) {
    keyBox* keys = game()->getKeyBox();
    return keys ? keys->*key : std::string();
}

bool teamGuidePending() {
    GuideStepLayer* guide = game()->getGuideStepContent();
    return guide && guide->hasSearchItem(kTeamGuide);
}

// "%1.0f" of a value.
std::string whole(const char* format, float value) {
    // Every finite float printed with "%1.0f" fits in 64 bytes, as the largest has 39 digits. The
    // value is rounded, not cut: 95.7 gives "96".
    char out[64];
    std::snprintf(out, sizeof out, format, static_cast<double>(value));
    return out;
}

// The repeat has no end of its own, so the action lasts until the node running it stops its
// actions or goes away. The cast is there because Sequence::create returns the wider action type.
engine::FiniteTimeAction* blinkForever() {
    return engine::RepeatForever::create(static_cast<engine::ActionInterval*>(
        engine::Sequence::create(engine::FadeIn::create(UIHeroTeamInfoLayer::kFadeSeconds),
                                 engine::FadeOut::create(UIHeroTeamInfoLayer::kFadeSeconds), nullptr)));
}

}  // namespace

// The slot is all that is known here; DrawHeroIcon adds the card id and the support flag once it
// finds a card. The object is autoreleased, so something must retain it before the pool drains.
SelectOneToReplace* SelectOneToReplace::create(int slot) {
    auto* made = new SelectOneToReplace();
    made->slot = slot;
    made->autorelease();
    return made;
}

// The order is hp, recovery, attack, armour, which is not the order in which the totals are summed
// or drawn. All four are floats, so swapped arguments would compile and show wrong changes.
TeamAttr* TeamAttr::create(float hp, float recovery, float attack, float armour) {
    auto* made = new TeamAttr();
    made->hp = hp;
    made->recovery = recovery;
    made->attack = attack;
    made->armour = armour;
    made->autorelease();
    return made;
}

// Wraps a bool as an engine object so that it can be stored in the intent store, which holds
// objects by key; noMemberTip reads it back with a dynamic_cast.
BoolObject* BoolObject::create(bool value) {
    auto* made = new BoolObject();
    made->value = value;
    made->autorelease();
    return made;
}

// ---- the line-up ----

void UIHeroTeamInfoLayer::RebuildTeamTree() {
    // The tree is emptied and refilled, with the slot number as a decimal string for key, the same
    // form SumTeam and DrawHeroIcon search with. If there is no hero storage, the tree holds at
    // most the support card.
    qk::qkAVLTree* team = game()->getTeamTree();
    if (!team) return;
    team->clear();
    // The support card goes in first and reserves its slot. With support in slot 3, a stored card
    // that also has slot_id 3 is skipped below, so it cannot take the place. Without a support
    // card this stays 0, the same value that marks a stored card as not in the team.
    int supportSlot = 0;
    if (SupportBag* bag = game()->getSupportBag()) {
        if (BagDB* support = bag->CreateFightBagDB()) {
            supportSlot = bag->GetFightSlot();
            if (supportSlot >= 1 && supportSlot <= kSlots) team->setObject(std::to_string(supportSlot), support);
        }
    }
    HeroStorageLib* storage = game()->getHeroStorageLib();
    if (!storage || !storage->heroTree) return;
    qk::qkAVLTree* cards = storage->heroTree;
    for (int id = cards->getFirstProxyId(); id != -1; id = cards->getNextProxyId(id)) {
        auto* card = dynamic_cast<BagDB*>(cards->getObjectByProxyId(id));
        if (!card || card->slot_id == 0 || card->slot_id == supportSlot) continue;
        // Only the four slots exist; a stray slot from the server is no slot.
        if (card->slot_id < 1 || card->slot_id > kSlots) continue;
        team->setObject(std::to_string(card->slot_id), card);
    }
}

// Walks the fixed slots rather than the tree, so empty slots add nothing and slot 1 can be
// recognised as the leader. Each attribute is the card's own formula evaluated at its level. With
// slot 1 empty, leaderSkill keeps its default and DrawAttributeInfo falls back to its "none" texts
// if no skill has that id.
UIHeroTeamInfoLayer::Totals UIHeroTeamInfoLayer::SumTeam() {
    Totals sum;
    qk::qkAVLTree* team = game()->getTeamTree();
    if (!team) return sum;
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* card = dynamic_cast<BagDB*>(team->searchObject(std::to_string(slot)));
        if (!card) continue;
        const float level = static_cast<float>(card->level);
        sum.hp += get_hero_formula_result_JS(card->heroDB.hp_formula_id, level);
        sum.attack += get_hero_formula_result_JS(card->heroDB.damage_formula_id, level);
        sum.recovery += get_hero_formula_result_JS(card->heroDB.hp_recovery_formula_id, level);
        sum.armour += get_hero_formula_result_JS(card->heroDB.armor_formula_id, level);
        sum.act += card->act;
        sum.cost += card->heroDB.cost;
        if (slot == 1) sum.leaderSkill = card->heroDB.leader_skill_id;
    }
    return sum;
}

// The sign is written by hand and the number is made positive, so a loss does not show two minus
// signs. From 95 to 120 gives "{newColor:00ff00}(+25)", from 95 to 80 gives
// "{newColor:ff0000}(-15)", and no change gives an empty text, which drawChangeNum takes as
// nothing to draw.
std::string UIHeroTeamInfoLayer::ChangeText(float now, float before) {
    const float change = now - before;
    if (change == 0) return "";
    char out[96];
    std::snprintf(out, sizeof out, "{%s}(%s%1.0f)", change > 0 ? "newColor:00ff00" : "newColor:ff0000",
                  change > 0 ? "+" : "-", static_cast<double>(std::fabs(change)));
    return out;
}

// ---- the screen ----

UIHeroTeamInfoLayer::~UIHeroTeamInfoLayer() {
    // ReplaceOneHero raises this flag before it leaves, so the totals it saved outlive this layer
    // and can be compared on return. The flag is used up here: leaving any other way removes the
    // entry, and old totals are not compared with a later team.
    if (game()->getRetainOriginalTeam()) {
        game()->setRetainOriginalTeam(false);
        return;
    }
    const std::string key = userKey(&keyBox::key8);
    if (!key.empty()) qk::qkIntent::shareIntent()->removeObject(key);
}

UIHeroTeamInfoLayer* UIHeroTeamInfoLayer::create() { return CreateNode<UIHeroTeamInfoLayer>(); }

// Turns a missing string into an empty one, since building a std::string from null is undefined
// and callers join these results directly.
std::string UIHeroTeamInfoLayer::text(const char* key) const {
    const char* found = CStringMgr::Instance()->GetStr(key);
    return found ? found : "";
}

bool UIHeroTeamInfoLayer::init() {
    if (!QMyLayer::init()) return false;
    // While the team guide is pending, state 22 is kept if already set and any other state becomes
    // 19. Otherwise the state goes back to 1, one of the values that make a slot tap open the hero
    // storage scene.
    if (teamGuidePending()) {
        if (game()->getStorageState() != kGuideReplacedState) game()->setStorageState(kGuideState);
    } else {
        game()->setStorageState(1);
    }
    setTouchEnabled(true);
    m_unlockThird = m_unlockFourth = 0;
    m_level = game()->getUserLevel();
    m_style = game()->getFontStyle();
    playUnlock();
    SetImage("bagbg.png");
    if (HeroLibData* data = game()->getHeroLibData()) data->loadHeroLib();
    // Order matters from here on: the icons and the totals both read the tree, DrawAttributeInfo
    // hangs its labels on m_teamBg, and its texts are prefixed with m_colour, so all three must be
    // set before the drawing calls.
    RebuildTeamTree();
    m_teamBg = AddConfigNode("TeamInfo_Team_Bg");
    AddConfigNode("TeamInfo_Title");
    AddConfigNode("TeamInfo_Title_Word");
    m_colour = kColour;
    DrawHeroIcon();
    DrawAttributeInfo();
    if (ToolbarWithScene* toolbar = ToolbarWithScene::create()) addChild(toolbar, 5);
    m_tips = qk::qkImmTipsManager::create();
    addChild(m_tips, 10);
    return true;
}

void UIHeroTeamInfoLayer::playUnlock() {
    const std::string key = userKey(&keyBox::key2);
    if (key.empty()) return;
    // An entry of another kind is no marker.
    auto* marker = dynamic_cast<IntegerObject*>(qk::qkIntent::shareIntent()->getObject(key));
    if (!marker || (marker->getValue() != 1 && marker->getValue() != 3)) return;
    // The marker counts in pairs: 1 means the third slot's unlock is due and 3 the fourth's. After
    // playing it becomes 2 or 4, which the test above rejects, so the next build does not play it
    // again. The sound and the new marker do not depend on the animation having been created.
    const bool third = marker->getValue() == 1;
    if (QMyFrameAnimationNode* unlock = UIMgr::GetInstance()->CreateConfigAnimation("teamUnlock_Actor", 0)) {
        engine::Point at;
        setIniPos(third ? "UnlockThirdSlotPos" : "UnlockFourthSlotPos", at);
        unlock->setPosition(at);
        NodePositionMove(unlock, kUnlockOffset);
        addChild(unlock, 6);
        m_unlock = unlock;
    }
    GameSound::PlayGameSound("SOUND_UNLOCK_SLOT");
    qk::qkIntent::shareIntent()->addObject(key, IntegerObject::create(third ? 2 : 4));
}

void UIHeroTeamInfoLayer::DrawHeroIcon() {
    QMyMenu* menu = GetMenu();
    if (!menu) return;
    // The menu is emptied first, so a repeated call does not stack items; the reset and back
    // buttons therefore have to be added again here along with the slots.
    menu->removeAllChildrenWithCleanup(true);
    AddConfigNode("TeamInfo_Btn", ENGINE_MENU_SELECTOR(UIHeroTeamInfoLayer::ResetHeroInTeam));
    AddConfigNode("TeamInfo_BackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    // The slot items are made of empty nodes, which have no size of their own, so they borrow that
    // of the back picture. The 102 by 102 default serves when the picture cannot be loaded.
    engine::Size size(102, 102);
    if (engine::Sprite* back = engine::Sprite::create("heroBack.png")) size = back->getContentSize();
    qk::qkAVLTree* team = game()->getTeamTree();
    for (int slot = 1; slot <= kSlots; ++slot) {
        auto* normal = engine::Node::create();
        auto* selected = engine::Node::create();
        normal->setContentSize(size);
        selected->setContentSize(size);
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected);
        if (!item) continue;
        SelectOneToReplace* record = SelectOneToReplace::create(slot);
        item->setUserObject(record);
        item->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // The leader has its own place and the others form a row. With a width of 102, slot 2 sits
        // at kFirstX, slot 3 at kFirstX + 102 + kSlotGap, and slot 4 at twice that step.
        const float x = slot == 1 ? kLeaderX : kFirstX + static_cast<float>(slot - 2) * (size.width + kSlotGap);
        item->setPosition(engine::Point(x, kSlotY));
        item->setTag(slot);
        AddMenuItemSprite(item, ENGINE_MENU_SELECTOR(UIHeroTeamInfoLayer::ReplaceOneHero));
        // The item is already in the menu at this point, so an empty slot stays without a picture
        // but can still be tapped to choose a card for it.
        auto* card = team ? dynamic_cast<BagDB*>(team->searchObject(std::to_string(slot))) : nullptr;
        if (!card) continue;
        drawOneHero(item, slot, *card);
        // The record was attached to the item before the card was known, and ReplaceOneHero reads
        // it from there. An empty slot skips these lines and keeps the record's defaults.
        record->cardId = card->id;
        record->isSupport = card->isHelper;
    }
}

// The pieces are nested: the frame on the item, the icon, lock, point and cost on the frame, the
// level badge on the icon. A piece that fails to build therefore takes those hanging on it along,
// while its siblings are still drawn. Empty picture names are passed as nullptr.
void UIHeroTeamInfoLayer::drawOneHero(engine::Node* item, int slot, const BagDB& card) {
    std::string back, point, bottom;
    setBackColorAndIconColor(card.heroDB.element_type, back, point);
    setTeamBottom(card.heroDB.element_type, bottom);
    // The leader's frame is its own picture; the others take the element's.
    engine::Node* frame = slot == 1
                              ? AddConfigSprite(item, "TeamInfo_HeroIconLeaderFrame")
                              : AddConfigSprite(item, "TeamInfo_HeroIconFrame", back.empty() ? nullptr : back.c_str());
    if (!frame) return;
    engine::Node* icon = AddConfigSprite(frame, "TeamInfo_HeroIcon",
                                         card.heroDB.pic_res.empty() ? nullptr : card.heroDB.pic_res.c_str());
    if (card.lock_flag != 0) AddConfigSprite(frame, "TeamInfo_isLock");
    AddConfigSprite(frame, "TeamInfo_IconPoint", point.empty() ? nullptr : point.c_str());
    if (engine::Node* cost = AddConfigSprite(frame, "TeamInfo_Cost", bottom.empty() ? nullptr : bottom.c_str()))
        AddConfigDictImage(cost, "TeamInfoCostNum", std::to_string(card.heroDB.cost).c_str());
    if (!icon) return;
    if (engine::Node* badge = AddConfigSprite(icon, "TeamInfo_Hero_Lv", "hero_Lv_Bg.png")) {
        char level[32];
        std::snprintf(level, sizeof level, "Lv.%d", card.level);
        DrawString(badge, "TeamInfo_Str_Lv", level, m_style, qk::TextAglinRight, 100, this);
    }
}

void UIHeroTeamInfoLayer::DrawAttributeInfo() {
    // The totals are kept in the member because ReplaceOneHero saves them on a tap; what it saves
    // is exactly what was drawn here.
    m_totals = SumTeam();
    engine::Node* bg = m_teamBg ? m_teamBg : this;
    struct Line {
        const char* section;
        const char* key;
        float value;
    };
    const Line lines[] = {{"Team_str_Hp", "STR_HP", m_totals.hp},
                          {"Team_str_Attack", "STR_ATTACK", m_totals.attack},
                          {"Team_str_Recovery", "STR_RECOVERY", m_totals.recovery},
                          {"Team_str_Armor", "STR_ARMOR", m_totals.armour}};
    for (const Line& l : lines) {
        const std::string shown = "{" + m_colour + "}" + text(l.key) + whole("%1.0f", l.value);
        DrawString(bg, l.section, shown.c_str(), m_style, qk::TextAglinLeft, kLineWidth, this);
    }
    skillTree* skills = game()->getSkillTree();
    // The skill table is searched by the id as text. No table or no match gives null, and the name
    // and description then come from the two "NULL" strings.
    const std::string leaderId = std::to_string(m_totals.leaderSkill);
    const skillConfig* leader = skills ? skills->getSkillConfigFromTable(leaderId.c_str()) : nullptr;
    const std::string name = leader ? leader->skill_name : text("STR_LEADER_SKILL_NAME_NULL");
    const std::string desc = leader ? leader->skill_des : text("STR_LEADER_SKILL_DES_NULL");
    if (!name.empty()) {
        // A downloaded text as the format: checked against its three texts.
        const std::string format = text("STR_LEADER_SKILL_FORMAT") + " ";
        const std::string shown = FormatDataText(format.c_str(), m_colour, text("STR_LEADER_SKILL"), name);
        DrawString(bg, "Team_LeaderSkill_Str", shown.c_str(), m_style, qk::TextAglinLeft, kSkillWidth, this);
    }
    if (!desc.empty()) {
        const std::string shown = "{" + m_colour + "}" + desc;
        DrawString(bg, "Team_LeaderSkill_Des", shown.c_str(), m_style, qk::TextAglinLeft, kSkillWidth, this);
    }
    DrawString(bg, "Team_ActVal", ("{" + m_colour + "}" + text("STR_TEAM_ACTION_VAL")).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth, this);
    DrawString(bg, "Team_ActVal_Num", ("{" + m_colour + "}" + std::to_string(m_totals.act)).c_str(), m_style,
               qk::TextAglinLeft, kLineWidth, this);
    const std::string key = userKey(&keyBox::key8);
    // An entry exists here when a slot tap saved the totals before the scene changed. Without one,
    // or with an object of another type, no differences are drawn.
    if (auto* saved = key.empty() ? nullptr : dynamic_cast<TeamAttr*>(qk::qkIntent::shareIntent()->getObject(key))) {
        drawChangeNum("Team_ChangeHp", m_totals.hp, saved->hp);
        drawChangeNum("Team_ChangeRecovery", m_totals.recovery, saved->recovery);
        drawChangeNum("Team_ChangeAttack", m_totals.attack, saved->attack);
        drawChangeNum("Team_ChangeArmor", m_totals.armour, saved->armour);
    }
    char cost[64];
    // Used cost against the limit for the user's level, such as "35/60". The format needs a long
    // long and an int, so a change to either type has to be made here too.
    std::snprintf(cost, sizeof cost, "%lld/%d", m_totals.cost, getMaxCostForLv(m_level));
    m_costText = cost;
    if (engine::Node* digits = AddConfigDictImage(bg, "TeamCostNum", cost)) digits->setScale(0.5f);
}

void UIHeroTeamInfoLayer::drawChangeNum(const char* section, float now, float before) {
    const std::string shown = ChangeText(now, before);
    if (shown.empty()) return;
    engine::Node* node = AddConfigNode(m_teamBg ? m_teamBg : this, section);
    if (!node) return;
    // The label is what shows: it fades on the node for as long as the node lives.
    if (qk::qkTextLabel* label =
            DrawString(node, "Team_ChangeNumNode", shown.c_str(), m_style, qk::TextAglinRight, kLineWidth, this))
        label->runAction(blinkForever());
}

void UIHeroTeamInfoLayer::ReplaceOneHero(engine::Object* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    auto* record = item ? dynamic_cast<SelectOneToReplace*>(item->getUserObject()) : nullptr;
    if (!record || m_tapped) return;
    // From here on both this method and ResetHeroInTeam ignore taps, so a second tap during the
    // scene change cannot overwrite the chosen slot.
    m_tapped = true;
    const std::string key = userKey(&keyBox::key8);
    if (!key.empty())
        qk::qkIntent::shareIntent()->addObject(
            key, TeamAttr::create(m_totals.hp, m_totals.recovery, m_totals.attack, m_totals.armour));
    // Has to be set before the scene is replaced: the destructor checks it and would otherwise
    // remove the totals saved just above.
    game()->setRetainOriginalTeam(true);
    game()->setInSelectTeamState(true);
    game()->setWhichFiledToReplace(record->slot);
    game()->setBagIdToReplace(record->cardId);
    // The type tells a support card (3) from a stored one (2). Together with the slot and the card
    // id it describes the choice to the scene opened next.
    game()->setBagTypeNeedToReplace(record->isSupport ? 3 : 2);
    switch (game()->getStorageState()) {
    case 1:
    case 2: UIMgr::GetInstance()->ReplaceScene(kStorageScene, 0, 0, true); break;
    case 3: UIMgr::GetInstance()->ReplaceScene(kSupportScene, 0, 0, true); break;
    default: break;
    }
}

// This just asks; the line-up stays as it is until DoResetIcon runs.
void UIHeroTeamInfoLayer::ResetHeroInTeam(engine::Object*) {
    if (m_tapped) return;
    CStringMgr* texts = CStringMgr::Instance();
    MsgBox("Team", kResetAction, texts->GetStr("STR_CONFIRM_TO_RESET_TEAM"), texts->GetStr("STR_TEAM_RESET"), 0, this);
}

void UIHeroTeamInfoLayer::DoResetIcon() {
    if (SupportBag* bag = game()->getSupportBag()) {
        qk::qkAVLTree* heroes = bag->getSupportHeroTree();
        // The support card keeps its fight id and loses its slot. Nothing is sent to the bag when
        // the slot is already 0 or there are no support heroes.
        if (bag->GetFightSlot() != 0 && heroes && heroes->count() > 0) bag->SetFightSlotInfo(0, bag->GetFightId());
    }
    if (HeroStorageLib* storage = game()->getHeroStorageLib()) {
        // The ids are gathered before any slot is changed, so the walk over the tree is finished
        // by the time setSlotId runs and cannot be upset by what it does to the cards.
        std::vector<int> placed;
        qk::qkAVLTree* cards = storage->heroTree;
        for (int id = cards ? cards->getFirstProxyId() : -1; id != -1; id = cards->getNextProxyId(id))
            if (auto* card = dynamic_cast<BagDB*>(cards->getObjectByProxyId(id)))
                if (card->slot_id != 0) placed.push_back(card->id);
        for (int id : placed) storage->setSlotId(0, id);
    }
    if (qk::qkAVLTree* team = game()->getTeamTree()) team->clear();
}

void UIHeroTeamInfoLayer::doResetHeroIcon() {
    // A reply that comes after the screen was left changes the data only
    // on the screen that asked.
    if (!getParent() || UIMgr::GetInstance()->GetCurrentSceneType() != kTeamScene) return;
    // The data must be cleared before the scene is replaced, because the new layer's init fills
    // the team tree again from the bag and the storage.
    DoResetIcon();
    UIMgr::GetInstance()->ReplaceScene(kTeamScene, 0, 0, true);
}

void UIHeroTeamInfoLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    noMemberTip();
}

// The entry is set to false after the tip has been asked for, so it shows once. If the text is
// missing, the method returns earlier and the entry stays true, leaving the tip due for a later
// visit.
void UIHeroTeamInfoLayer::noMemberTip() {
    const std::string key = userKey(&keyBox::key7);
    if (key.empty()) return;
    auto* due = dynamic_cast<BoolObject*>(qk::qkIntent::shareIntent()->getObject(key));
    if (!due || !due->value) return;
    const std::string shown = text("STR_NEED_SET_TEAM");
    if (shown.empty()) return;
    if (m_tips) m_tips->createTips(shown.c_str(), this);
    qk::qkIntent::shareIntent()->addObject(key, BoolObject::create(false));
}

void UIHeroTeamInfoLayer::tipsInit(qk::qkTips* tip, const char* shown) {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    tip->setPosition(engine::Point(window.width / 2, 300));
    AddConfigSprite(tip, "showMaterial_Bg");
    AddConfigTextLabel(tip, "teamLevelTip", shown ? shown : "");
}

void UIHeroTeamInfoLayer::tipsAction(qk::qkTips* tip) {
    // The lambda holds a plain pointer to the tip, but it belongs to an action run by that same
    // tip, so it is not called after the tip is gone.
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(kTipSeconds),
                                            engine::CallFunc::create([tip] { tip->endShow(); }), nullptr));
}

void UIHeroTeamInfoLayer::OnOperBack() {
    UIMgr::GetInstance()->ReplaceScene(kWorldScene, 0, 0, true);
    // When no team guide is pending, leaving touches no guide state; otherwise the guide is
    // reported and its state reloaded as part of going back to the world scene.
    if (!teamGuidePending()) return;
    game()->isFinishWhichGuide(kTeamGuide);
    game()->reloadConfirmGuide(kGuideDoneState, kGuideTrigger);
}

UIHeroTeamInfoScene* UIHeroTeamInfoScene::create() { return CreateNode<UIHeroTeamInfoScene>(); }

bool UIHeroTeamInfoScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    // A layer that fails to build is skipped and the scene still opens with its top layer enabled.
    if (UIHeroTeamInfoLayer* layer = UIHeroTeamInfoLayer::create()) addChild(layer);
    EnableTopLayer(2 | 4 | 8);
    return true;
}

void UIHeroTeamInfoScene::onEnterTransitionDidFinish() {
    QMyScene::onEnterTransitionDidFinish();
    // Waits for the end of the transition and runs after the base class; the guide layer may be
    // absent.
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

}  // namespace kelvo
