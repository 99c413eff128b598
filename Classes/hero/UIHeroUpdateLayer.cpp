#include "hero/UIHeroUpdateLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/input/Control.h"
#include "engine/scene/Director.h"
#include "formulas/Formula.h"
#include "hero/HeroScreenText.h"
#include "hero/HeroStorage.h"
#include "net/NetInGame.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/platform/GameSound.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
#include "ui/qkControlSlider.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

constexpr int kGuideState = 12, kGuideFrozen = 13, kGuideDone = 14;
constexpr int kStorageState = 2;
constexpr int kGuideLevel = 5;
constexpr int kWorldScene = 17, kAdvancedScene = 19, kStorageScene = 26;
constexpr int kSceneMask = 12;  // waiting indicator and guide
constexpr float kNumberWidth = 130, kCostWidth = 150, kBasicWidth = 250;
constexpr const char* kBasicColour = "newColor:ffeba4";

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

void setText(engine::Node* node, const std::string& value) {
    if (auto* label = dynamic_cast<qk::qkTextLabel*>(node)) label->setString(value.c_str());
}

// Script costs are single precision; their difference too.
double costBetween(float (*cost)(float, float), int rank, int to, int from) {
    const float difference = cost(static_cast<float>(rank), static_cast<float>(to)) -
                             cost(static_cast<float>(rank), static_cast<float>(from));
    return static_cast<double>(difference);
}

struct Attribute {
    const char* bar;
    const char* icon;
    const char* basic;
    const char* key;
    const char* preview;
    const char* arrow;
};
// In the order hp, recovery, attack, armour.
constexpr Attribute kAttributes[4] = {
    {"HeroUpdate_AttriHpBg", "icon_hp.png", "HeroUpdate_BasicHP", "STR_HP", "HeroUpdate_HP", "HeroUpdate_ArrowHp"},
    {"HeroUpdate_AttriRecoveryBg", "icon_recovery.png", "HeroUpdate_BasicRecovery", "STR_RECOVERY",
     "HeroUpdate_Recovery", "HeroUpdate_ArrowRecovery"},
    {"HeroUpdate_AttriAttackBg", "icon_attack.png", "HeroUpdate_BasicAttack", "STR_ATTACK", "HeroUpdate_Attack",
     "HeroUpdate_ArrowAttack"},
    {"HeroUpdate_AttriArmorBg", "icon_def.png", "HeroUpdate_BasicArmor", "STR_ARMOR", "HeroUpdate_Armor",
     "HeroUpdate_ArrowArmor"},
};

}  // namespace

heroUpdateInfo* heroUpdateInfo::create() {
    auto* made = new heroUpdateInfo();
    made->autorelease();
    return made;
}

UIHeroUpdateLayer::UIHeroUpdateLayer() : m_info(new heroUpdateInfo()), m_card(new BagDB()) {}

UIHeroUpdateLayer::~UIHeroUpdateLayer() {
    m_card->release();
    m_info->release();
}

UIHeroUpdateLayer* UIHeroUpdateLayer::create() { return CreateNode<UIHeroUpdateLayer>(); }

void UIHeroUpdateLayer::getWhichHero() {
    GameCommonFun::copyBagDB_BtoA(m_card, &HeroStorage::cardOf(HeroStorage::create()));
    const HeroDB& row = m_card->heroDB;
    m_info->cardId = m_card->id;
    m_info->heroId = m_card->hero_id;
    m_info->hpFormula = row.hp_formula_id;
    m_info->attackFormula = row.damage_formula_id;
    m_info->armourFormula = row.armor_formula_id;
    m_info->recoveryFormula = row.hp_recovery_formula_id;
    m_info->picture = row.pic_hero;
    m_info->currentLevel = m_card->level;
    m_info->maxLevel = row.max_level;
    m_info->act = m_card->act;
    m_info->name = row.name;
    m_info->title = row.title;
    m_info->rank = m_card->rank;
    m_info->maxRank = row.max_rank;
    m_info->element = row.element_type;
    m_info->souls = game()->getCuteSoleNum();
    m_info->coins = game()->getCoin();
    m_targetLevel = m_info->currentLevel;
}

bool UIHeroUpdateLayer::init() {
    if (!QMyLayer::init()) return false;
    m_style = game()->getFontStyle();
    setTouchEnabled(true);
    getWhichHero();
    AddConfigSprite(m_pFrontSprite, "HeroUpdate_LvBg");
    qk::qkControlSlider* picker = qk::qkControlSlider::create("lvup_frame.png", "lvup_exp2.png", "buttonBg_1.png");
    if (picker) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        picker->setAnchorPoint(engine::Point(0.5f, 1.0f));
        picker->setPosition(engine::Point(win.width / 2, kPickerY));
        picker->setMinimumValue(1);
        // A card above its table's maximum gets a still picker, never an
        // inverted range.
        const int top = std::max(m_info->maxLevel, m_info->currentLevel);
        picker->setMaximumValue(static_cast<float>(top));
        picker->setMaximumAllowedValue(static_cast<float>(top));
        picker->setValue(static_cast<float>(m_info->currentLevel));
        picker->setMinimumAllowedValue(static_cast<float>(m_info->currentLevel));
        picker->addTargetWithActionForControlEvents(this, ENGINE_CONTROL_SELECTOR(UIHeroUpdateLayer::changeLvValue),
                                                    engine::kControlEventValueChanged);
        if (engine::Node* thumb = picker->getThumbSprite()) {
            AddConfigTextLabel(thumb, "HeroUpdate_BtnLvStr", heroText("STR_PVPLIST_LEVEL"));
            m_pickerNumber =
                AddConfigTextLabel(thumb, "HeroUpdate_BtnLvStrNum", heroFormat("%d", m_info->currentLevel).c_str());
        }
        addChild(picker, 1);
        m_picker = picker;
    }
    UpdateView();
    return true;
}

void UIHeroUpdateLayer::UpdateView() {
    if (m_pContainer) m_pContainer->removeAllChildren();
    if (GetMenu()) GetMenu()->removeAllChildren();
    m_cardSprite = nullptr;
    m_maxButton = nullptr;
    for (int i = 0; i < 4; ++i) m_previews[i] = m_arrows[i] = nullptr;

    SetImage("herocard_BG.png");
    engine::Node* card = AddConfigSprite("HeroUpdate_lvBg", "lvup_cardbg.png");
    m_cardSprite = card;
    if (card) {
        for (const Attribute& a : kAttributes)
            drawAttriBg(card, a.bar, engine::Sprite::create(a.icon), engine::Size(kBarWidth, kBarHeight), this, m_style,
                        nullptr);
        const int formulas[4] = {m_info->hpFormula, m_info->recoveryFormula, m_info->attackFormula,
                                 m_info->armourFormula};
        for (int i = 0; i < 4; ++i) {
            const float value = get_hero_formula_result_JS(formulas[i], static_cast<float>(m_info->currentLevel));
            DrawString(card, kAttributes[i].basic,
                       heroFormat(kBasicFormat, kBasicColour, heroText(kAttributes[i].key), value).c_str(), m_style,
                       qk::TextAglinLeft, kBasicWidth, this);
        }
        if (qk::qkShaderSprite* icon = AddConfigSprite(card, "HeroUpdate_HeroIcon", m_info->picture.c_str()))
            icon->setScale(0.8f);
        const std::string name = heroFormat("%s", GetCardName(m_card).c_str());
        if (!m_info->title.empty()) {
            AddConfigTextLabel(card, "HeroUpdate_Title", m_info->title.c_str());
            AddConfigTextLabel(card, "HeroUpdate_Name", name.c_str());
        } else {
            AddConfigTextLabel(card, "HeroUpdate_NameDown", name.c_str());
        }
        AddConfigTextLabel(card, "HeroUpdate_Lv",
                           heroFormat("Lv：%d/%d", m_info->currentLevel, m_info->maxLevel).c_str());
        DrawAllRankLeftToRight(card, "HeroUpdate_RankNode", m_info->maxRank, m_info->rank, m_info->element, 1.0f);
        AddConfigNode(card, "HeroUpdate_InfoBar");
        for (int i = 0; i < 4; ++i) {
            m_arrows[i] = AddConfigNode(card, kAttributes[i].arrow);
            if (m_arrows[i]) m_arrows[i]->setVisible(false);
            m_previews[i] = DrawString(card, kAttributes[i].preview, "", m_style, qk::TextAglinLeft, kLineWidth, this);
        }
    }
    AddConfigNode("HeroUpdate_TitleBG");
    AddConfigNode("HeroUpdate_Title_Word");
    AddConfigNode("HeroUpdateBackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));

    engine::Node* panel = FindConfigNode("HeroUpdate_InfoBar");
    if (!panel) panel = card;
    if (panel) {
        for (const char* icon : {"HeroUpdate_CoinIcon1", "HeroUpdate_CoinIcon2", "HeroUpdate_CoinIcon3",
                                 "HeroUpdate_CoinSoul1", "HeroUpdate_CoinSoul2", "HeroUpdate_CoinSoul3"})
            AddConfigNode(panel, icon);
        const std::pair<const char*, const char*> captions[] = {
            {"HeroUpdate_StrCurHold", "STR_CUR_HOLD"},         {"HeroUpdate_StrUpdateUse", "STR_UPDATE_USE"},
            {"HeroUpdate_StrNextNeed", "STR_NEXT_NEED"},       {"HeroUpdate_StrCurHoldSoul", "STR_CUR_HOLD"},
            {"HeroUpdate_StrUpdateUseSoul", "STR_UPDATE_USE"}, {"HeroUpdate_StrNextSoul", "STR_NEXT_NEED"}};
        for (const auto& [section, key] : captions) AddConfigTextLabel(panel, section, heroText(key));
        const std::pair<const char*, double> held[] = {{"HeroUpdate_MySoulNum", game()->getCuteSoleNum()},
                                                       {"HeroUpdate_MyCoinNum", game()->getCoin()}};
        for (const auto& [section, value] : held)
            if (qk::qkTextLabel* label = AddConfigTextLabel(panel, section, heroFormat("%1.0lf", value).c_str()))
                label->setString(label->getString(), kNumberWidth, qk::TextAglinRight);
        for (const char* cost :
             {"HeroUpdate_SoulUse", "HeroUpdate_CoinUse", "HeroUpdate_StrNeedSoulNum", "HeroUpdate_StrNeedCoinNum"})
            DrawString(panel, cost, "", m_style, qk::TextAglinRight, kCostWidth, this);
    }
    if (m_info->currentLevel != m_info->maxLevel)
        AddConfigNode("HeroUpdate_ClickToUpdate", ENGINE_MENU_SELECTOR(UIHeroUpdateLayer::confirmToUpdate));
    else
        addMaxButton();
    MapConfigNode();
}

void UIHeroUpdateLayer::addMaxButton() {
    if (m_card->heroDB.after_id != 0)
        m_maxButton = AddConfigNode("HeroUpdate_GotoUpgrade", ENGINE_MENU_SELECTOR(UIHeroUpdateLayer::gotoUpGrade));
    else
        m_maxButton = AddConfigNode("HeroUpdate_Max");
}

void UIHeroUpdateLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    playHeroVoice();
    game()->setStorageState(kGuideState);
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

void UIHeroUpdateLayer::onExit() {
    // No tick of a left screen may switch scenes later.
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::openTheTouch));
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::backToWorldScene));
    QMyLayer::onExit();
}

void UIHeroUpdateLayer::playHeroVoice() { GameSound::PlayVoice(heroFormat("VOICE_HERO_%d", m_info->heroId).c_str()); }

bool UIHeroUpdateLayer::cuteSoulIsEnough(int target, int from) {
    m_souls = game()->getCuteSoleNum();
    m_soulCost = 0;
    const double cost = costBetween(formula_upgradeCost_JS, m_info->rank, target, from);
    if (!(m_souls > cost)) return false;
    m_soulCost = cost;
    return true;
}

bool UIHeroUpdateLayer::coinIsEnough(int target, int from) {
    m_coins = game()->getCoin();
    m_coinCost = 0;
    const double cost = costBetween(formula_upgradenNeedMoney_JS, m_info->rank, target, from);
    if (!(m_coins > cost)) return false;
    m_coinCost = cost;
    return true;
}

void UIHeroUpdateLayer::changeLvValue(engine::Object* sender, unsigned int) {
    auto* picker = dynamic_cast<engine::ControlSlider*>(sender);
    if (!picker) return;
    const int picked = static_cast<int>(picker->getValue());
    GuideStepLayer* guide = game()->getGuideStepContent();
    if (game()->getStorageState() == kGuideState && picked == kGuideLevel && guide && guide->isInGuideUpdate()) {
        picker->setEnabled(false);
        picker->setMaximumAllowedValue(static_cast<float>(kGuideLevel));
        game()->setStorageState(kGuideFrozen);
        guide->TouchArrow();
        UIMgr::GetInstance()->CloseMsgBox("Guide_CardUpLev", -1);
        return;
    }
    m_info->pickedLevel = picked;
    const int from = m_info->currentLevel;
    const bool souls = cuteSoulIsEnough(picked, from);
    const bool coins = coinIsEnough(picked, from);
    if (souls && coins) {
        m_targetLevel = picked;
        setText(m_pickerNumber, heroFormat("%d", m_targetLevel));
        updateData();
    }
    if (!souls || !coins) picker->setMaximumAllowedValue(static_cast<float>(m_targetLevel + 1));
}

void UIHeroUpdateLayer::updateData() {
    calAttribute();
    analogOutput();
}

void UIHeroUpdateLayer::calAttribute() {
    const int formulas[4] = {m_info->hpFormula, m_info->recoveryFormula, m_info->attackFormula, m_info->armourFormula};
    for (int i = 0; i < 4; ++i)
        m_values[i] = get_hero_formula_result_JS(formulas[i], static_cast<float>(m_targetLevel));
}

void UIHeroUpdateLayer::showCosts(bool affordable, double cost, double next, double held, const char* useSection,
                                  const char* nextSection) {
    if (!affordable) return;
    setText(FindConfigNode(useSection), heroFormat("%1.0lf", cost));
    const double remains = held - cost;
    const char* colour = next == 0 ? "" : (remains < next ? "red" : "green");
    setText(FindConfigNode(nextSection), heroFormat(kNextFormat, colour, next));
}

void UIHeroUpdateLayer::analogOutput() {
    const bool below = m_targetLevel < m_info->currentLevel;
    for (int i = 0; i < 4; ++i) {
        if (m_arrows[i]) m_arrows[i]->setVisible(!below);
        setText(m_previews[i], below ? std::string() : heroFormat(kPreviewFormat, "green", m_values[i]));
    }
    if (below) {
        for (const char* section :
             {"HeroUpdate_SoulUse", "HeroUpdate_StrNeedSoulNum", "HeroUpdate_CoinUse", "HeroUpdate_StrNeedCoinNum"})
            setText(FindConfigNode(section), "");
        return;
    }
    const int next = m_targetLevel < m_info->maxLevel ? m_targetLevel + 1 : m_info->maxLevel;
    const int rank = m_info->rank;
    const bool souls = cuteSoulIsEnough(m_targetLevel, m_info->currentLevel);
    showCosts(souls, m_soulCost, costBetween(formula_upgradeCost_JS, rank, next, m_targetLevel), m_souls,
              "HeroUpdate_SoulUse", "HeroUpdate_StrNeedSoulNum");
    const bool coins = coinIsEnough(m_targetLevel, m_info->currentLevel);
    showCosts(coins, m_coinCost, costBetween(formula_upgradenNeedMoney_JS, rank, next, m_targetLevel), m_coins,
              "HeroUpdate_CoinUse", "HeroUpdate_StrNeedCoinNum");
}

void UIHeroUpdateLayer::confirmToUpdate(engine::Object*) {
    m_ticks = 0;
    if (m_targetLevel <= m_info->currentLevel) {
        TipBox(heroText("STR_ROLE_LVUP_TIPS"), true);
        return;
    }
    NetInGame* facade = game()->getNetInGame();
    // One request at a time: a second tap before the reply sends nothing.
    if (!facade || facade->isUpgradeAwaited()) return;
    facade->setUpgrade(this);
    facade->requestUpgrade(m_info->cardId, 0, m_targetLevel);
}

void UIHeroUpdateLayer::showFinishActor() {
    getWhichHero();
    UpdateView();
    setTouchEnabled(false);
    GameSound::PlayGameSound("SOUND_HERO_UPDATE");
    m_ticks = 0;
    if (QMyFrameAnimationNode* actor = UIMgr::GetInstance()->CreateConfigAnimation("HeroUpdate_Actor", 0))
        addChild(actor);
    if (game()->getStorageState() == kGuideFrozen) game()->setStorageState(kGuideDone);
    if (game()->getStorageState() == kGuideDone)
        schedule(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::backToWorldScene), kTickSeconds);
    else
        schedule(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::openTheTouch), kTickSeconds);
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->resetGuide();
}

void UIHeroUpdateLayer::updateSoulAndMoney() {
    m_info->souls = game()->getCuteSoleNum();
    m_info->coins = game()->getCoin();
    if (m_info->pickedLevel == m_info->maxLevel && m_card->heroDB.after_id != 0) {
        if (GetMenu()) GetMenu()->removeAllChildren();
        AddConfigNode("HeroUpdateBackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
        m_maxButton = AddConfigNode("HeroUpdate_GotoUpgrade", ENGINE_MENU_SELECTOR(UIHeroUpdateLayer::gotoUpGrade));
    }
}

bool UIHeroUpdateLayer::tick(engine::SEL_SCHEDULE self) {
    if (m_ticks <= kLastTick) {
        ++m_ticks;
        return false;
    }
    unschedule(self);
    return true;
}

void UIHeroUpdateLayer::openTheTouch(float) {
    if (!tick(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::openTheTouch))) return;
    setTouchEnabled(true);
    UIMgr::GetInstance()->ReplaceScene(kScene, 0, 0, true);
}

void UIHeroUpdateLayer::backToWorldScene(float) {
    if (!tick(ENGINE_SCHEDULE_SELECTOR(UIHeroUpdateLayer::backToWorldScene))) return;
    UIMgr::GetInstance()->ReplaceScene(kWorldScene, 0, 0, true);
}

void UIHeroUpdateLayer::gotoUpGrade(engine::Object*) {
    if (m_card->heroDB.after_id != 0) UIMgr::GetInstance()->ReplaceScene(kAdvancedScene, 0, 0, true);
}

void UIHeroUpdateLayer::OnOperBack() {
    GameSound::setDefaultVolume(game()->getBgVoice());
    game()->setStorageState(kStorageState);
    UIMgr::GetInstance()->ReplaceScene(kStorageScene, 0, 0, true);
}

UIHeroUpdateScene* UIHeroUpdateScene::create() { return CreateNode<UIHeroUpdateScene>(); }

bool UIHeroUpdateScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    if (UIHeroUpdateLayer* layer = UIHeroUpdateLayer::create()) addChild(layer);
    EnableTopLayer(kSceneMask);
    return true;
}

}  // namespace kelvo
