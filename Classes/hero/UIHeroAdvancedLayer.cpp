#include "hero/UIHeroAdvancedLayer.h"

#include <algorithm>
#include <climits>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/MenuItem.h"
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
constexpr int kNewFormInfo = 2;
constexpr int kCardInfo = 1;
constexpr float kSkillWidth = 300;
constexpr float kCardViewScale = 1.5f;
constexpr const char* kActors[] = {"effect/starCircleUp.actor", "effect/starCircleDown.actor",
                                   "effect/upgradeBtn.actor", "effect/upgradeBtnParticle.actor"};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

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

long long clampCount(int64_t value) { return static_cast<long long>(value); }

}  // namespace

UIHeroAdvancedLayer::UIHeroAdvancedLayer() : m_card(new BagDB()), m_target(new HeroDB()) {
    game()->setStorageState(kAdvanceState);
}

UIHeroAdvancedLayer::~UIHeroAdvancedLayer() {
    closeTip();
    m_target->release();
    m_card->release();
}

UIHeroAdvancedLayer* UIHeroAdvancedLayer::create() { return CreateNode<UIHeroAdvancedLayer>(); }

void UIHeroAdvancedLayer::PrepairAfterDB() {
    HeroLib* lib = game()->getHeroLib();
    if (const HeroDB* row = lib ? lib->GetHeroInfo(m_card->heroDB.after_id) : nullptr)
        GameCommonFun::copyBtoA(m_target, row);
}

void UIHeroAdvancedLayer::getMaterialData() {
    GameCommonFun::copyBagDB_BtoA(m_card, &HeroStorage::cardOf(HeroStorage::create()));
    PrepairAfterDB();
    const HeroDB& row = m_card->heroDB;
    m_old = attributesOf(row, m_card->level, row.cost, row.act);
    m_new = attributesOf(*m_target, 1, m_target->cost, m_target->act);
    m_materials.clear();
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
    getMaterialData();
    game()->setHeroInfoState(kNewFormInfo);
    game()->setMaterialHeroDetail(m_target->id);

    m_cardView = UIHeroInfoLayer::create();
    if (m_cardView) {
        m_cardView->setOldTitle(m_card->heroDB.title.c_str());
        m_cardView->setVisible(false);
        m_cardView->setTouchEnabled(false);
        m_cardView->setScale(kCardViewScale);
        addChild(m_cardView);
    }

    engine::Node* back = m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this;
    AddConfigSprite(back, "Advanced_UIBg");
    AddConfigNodeWithChild("Advanced_Title", "Advanced_Title_Word");
    AddConfigNode("AdvancedBackBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    m_panel = engine::Node::create();
    m_panel->setVisible(false);
    back->addChild(m_panel);
    engine::Node* lower = AddConfigSprite(back, "Advanced_DownBg");
    if (lower) lower->setVisible(false);
    const std::string& picture = m_card->heroDB.pic_hero;
    if (engine::Node* body =
            AddConfigSprite(back, "Advanced_OldBodyImg", picture.empty() ? nullptr : picture.c_str())) {
        body->setScale(0.8f);
        body->setVisible(false);
    }
    if (lower) {
        const std::string name = heroFormat("%s", GetCardName(m_card).c_str());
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
    m_rightFrame->setPosition(engine::Point(620, 0));
    back->addChild(m_rightFrame);
    m_leftFrame = engine::Node::create();
    m_leftFrame->setPosition(engine::Point(-300, 0));
    back->addChild(m_leftFrame);

    createAdvancedItem();
    setCascadeAllChildrenOpacityEnabled(true);
    drawFrame(m_leftFrame, false);
    drawFrame(m_rightFrame, true);
    m_advanceBtn = AddConfigNode("Advanced_UpgradeBtn", ENGINE_MENU_SELECTOR(UIHeroAdvancedLayer::clickToUpgrade));
    return true;
}

void UIHeroAdvancedLayer::createAdvancedItem() {
    if (engine::Node* anchor = AddConfigNode("Advanced_MaterialBgPos")) {
        anchor->setVisible(false);
        m_panel->setPosition(anchor->getPosition());
    }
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
    m_beforeCounts = engine::Node::create();
    m_afterCounts = engine::Node::create();
    m_afterCounts->setVisible(false);
    m_panel->addChild(m_beforeCounts);
    m_panel->addChild(m_afterCounts);
    m_flying = engine::Node::create();
    m_flying->setVisible(false);
    (m_pBgSprite ? static_cast<engine::Node*>(m_pBgSprite) : this)->addChild(m_flying);

    CardMaterial* holdings = game()->getCardMaterial();
    float x = 8;
    for (Material& m : m_materials) {
        const std::string key = heroFormat("%d", m.id);
        const MaterialConfig* count = holdings ? holdings->getMaterialFromTree(key.c_str()) : nullptr;
        m.held = count ? std::max(0, count->num) : 0;
        const char* colour = m.held < m.needed ? "red" : "green";
        if (qk::qkTextLabel* before = AddConfigTextLabel(m_beforeCounts, "Advanced_Material_Lv", "")) {
            before->setString(
                heroFormat("{%s}%lld{newColor:ffee7e}/%lld", colour, clampCount(m.held), clampCount(m.needed)).c_str(),
                -1, qk::TextAglinRight);
            before->setPosition(engine::Point(x, -100));
        }
        if (qk::qkTextLabel* after = AddConfigTextLabel(m_afterCounts, "Advanced_Material_Lv", "")) {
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
        if (!row || row->material_pic.empty()) continue;
        m.picture = row->material_pic;
        engine::MenuItemSprite* item =
            AddBtn(m.picture.c_str(), engine::Point(x - 40, -100),
                   ENGINE_MENU_SELECTOR(UIHeroAdvancedLayer::clickMaterialInfo), true, engine::Point(0, 0));
        if (item) item->setUserData(reinterpret_cast<void*>(i + 1));
        if (qk::qkShaderSprite* copy = qk::qkShaderSprite::create(m.picture.c_str())) {
            copy->setAnchorPoint(engine::Point(0, 0));
            copy->setTag(static_cast<int>(i));
            copy->setPosition(engine::Point(x, 720));
            m_flying->addChild(copy);
        }
    }
    for (Material& m : m_materials) m.held = 0;
    AddConfigNode(m_panel, "updateSkill_flowerBg");
}

void UIHeroAdvancedLayer::drawFrame(engine::Node* frame, bool target) {
    const char* colour = target ? kNewValue : kCaption;
    const HeroDB& row = target ? *m_target : m_card->heroDB;
    const Attributes& values = target ? m_new : m_old;
    AddConfigSprite(frame, target ? "Advanced_Info_BG_Right" : "Advanced_Info_BG");
    if (!row.title.empty())
        DrawString(frame, "Advanced_Info_title",
                   heroFormat("{%s}%s{%s}%s", kCaption, heroText("STR_ADV_TITLE"), colour, row.title.c_str()).c_str(),
                   m_style, qk::TextAglinLeft, -1, this);
    const char* levelSection = row.title.empty() ? "Advanced_Info_Lv_Left" : "Advanced_Info_Lv";
    const std::string level =
        target ? heroFormat("{%s}LV.{%s}%d/%d", kCaption, colour, 1, row.max_level)
               : heroFormat("{%s}LV.{%s}%d{%s}/%d", kCaption, m_card->level < row.max_level ? kBelowMax : colour,
                            m_card->level, colour, row.max_level);
    DrawString(frame, levelSection, level.c_str(), m_style, qk::TextAglinLeft, -1, this);
    for (int icon = 1; icon <= 6; ++icon)
        if (engine::Node* node = AddConfigSprite(frame, heroFormat("Advanced_Info_Icon%d", icon).c_str()))
            node->setScale(0.75f);
    const char* value = target ? kNewValue : kOldValue;
    drawIconValue(frame, "Advanced_Info_CostValue", "STR_COST", heroFormat("%d", values.cost), value);
    drawIconValue(frame, "Advanced_Info_HpValue", "STR_HP", heroFormat("%1.0f", values.hp), value);
    drawIconValue(frame, "Advanced_Info_RecoveryValue", "STR_RECOVERY", heroFormat("%1.0f", values.recovery), value);
    drawIconValue(frame, "Advanced_Info_ActValue", "STR_ACTION_VAL", heroFormat("%d", values.act), value);
    drawIconValue(frame, "Advanced_Info_AttackValue", "STR_ATTACK", heroFormat("%1.0f", values.attack), value);
    drawIconValue(frame, "Advanced_Info_defValue", "STR_ARMOR", heroFormat("%1.0f", values.armour), value);
    AddConfigSprite(frame, "Advanced_Info_Line");
    if (!target)
        if (engine::Node* arrow = AddConfigSprite(frame, "Advanced_Info_Arrow")) arrow->setZOrder(-1);
    drawActiveSkillInfo(frame, row.active_skill_id, colour);
}

void UIHeroAdvancedLayer::drawIconValue(engine::Node* frame, const char* section, const char* caption,
                                        const std::string& value, const char* colour) {
    DrawString(frame, section, heroFormat("{%s}%s{%s}%s", kOldValue, heroText(caption), colour, value.c_str()).c_str(),
               m_style, qk::TextAglinLeft, -1, this);
}

void UIHeroAdvancedLayer::drawActiveSkillInfo(engine::Node* frame, int skillId, const char* colour) {
    skillTree* tree = game()->getSkillTree();
    const skillConfig* skill = tree ? tree->getSkillConfigFromTable(heroFormat("%d", skillId).c_str()) : nullptr;
    if (!skill) return;
    DrawString(
        frame, "Advanced_ActiveSkillName",
        heroFormat("{%s}%s{%s}%s", kCaption, heroText("STR_HERO_SKILL"), colour, skill->skill_name.c_str()).c_str(),
        m_style, qk::TextAglinLeft, -1, this);
    DrawString(frame, "Advanced_ActiveSkillDes", heroFormat("{%s}%s", kOldValue, skill->skill_des.c_str()).c_str(),
               m_style, qk::TextAglinLeft, kSkillWidth, this);
}

void UIHeroAdvancedLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    game()->setStorageState(kAdvanceState);
    // The frames slide in from both sides, the current card first.
    if (m_panel)
        m_panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.458f), engine::Show::create(),
                                                    engine::MoveBy::create(0.2f, engine::Point(0, 120)), nullptr));
    if (m_leftFrame)
        m_leftFrame->runAction(engine::Sequence::create(engine::DelayTime::create(0.667f),
                                                        engine::MoveBy::create(0.17f, engine::Point(300, 0)), nullptr));
    if (m_rightFrame)
        m_rightFrame->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.25f), engine::MoveBy::create(0.24f, engine::Point(-300, 0)),
            engine::CallFunc::create(
                [this] { GameSound::PlayVoice(heroFormat("VOICE_HERO_%d", m_card->hero_id).c_str()); }),
            nullptr));
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->TouchArrow();
}

bool UIHeroAdvancedLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    QMyLayer::ccTouchBegan(touch, event);
    return false;
}

void UIHeroAdvancedLayer::actionFinishHandle(qk::qkFlashActor* actor) {
    if (actor) actor->setVisible(false);
}

void UIHeroAdvancedLayer::closeTip() {
    if (!m_tip) return;
    showMaterialInfo* tip = m_tip;
    m_tip = nullptr;
    tip->closeMyTip();
    tip->release();
}

void UIHeroAdvancedLayer::clickMaterialInfo(engine::Object* sender) {
    closeTip();
    auto* item = dynamic_cast<engine::Node*>(sender);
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
    tip->retain();
    m_tip = tip;
}

void UIHeroAdvancedLayer::clickToUpgrade(engine::Object*) {
    if (m_card->slot_id != 0 && costIsFull(m_card, m_target->cost)) {
        MsgBox("CostIsFullMsg", kCostBoxAction, heroText("STR_COST_IS_FULL_UPGRADE_TITLE"),
               heroText("STR_COST_IS_FULL_UPGRADE_DES"), 0, this);
        return;
    }
    clickToUpgradeNext();
}

void UIHeroAdvancedLayer::clickToUpgradeNext() {
    if (m_locked) return;
    NetInGame* facade = game()->getNetInGame();
    // One request at a time: a second tap before the reply sends nothing.
    if (!facade || facade->isUpgradeAwaited()) return;
    facade->setHeroAdvancedLayer(this);
    facade->requestUpgrade(m_card->id, kAdvanceType, 0);
}

void UIHeroAdvancedLayer::evolutionOk() {
    CardMaterial* holdings = game()->getCardMaterial();
    for (Material& m : m_materials) {
        MaterialConfig* count = holdings ? holdings->getMaterialFromTree(heroFormat("%d", m.id).c_str()) : nullptr;
        if (!count) continue;
        m.held = count->num;
        const int64_t left = std::max<int64_t>(0, m.held - m.needed);
        count->num = static_cast<int>(std::min<int64_t>(left, INT_MAX));
    }
    if (qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(kActors[2], false, nullptr, nullptr)) {
        actor->registerActorDelegate(this);
        actor->setPosition(engine::Point(175, 200));
        actor->playActionRepeat(0xFFFFFFFEu);
        addChild(actor);
    }
    if (GuideStepLayer* guide = game()->getGuideStepContent()) guide->resetGuide();
    setLockBtn(true);
    GameSound::PlayGameSound("SOUND_ADVANCED_HERO_A");
    runAction(engine::Sequence::create(engine::DelayTime::create(kFlightDelay),
                                       engine::CallFunc::create([this] { showHeroCard(); }), nullptr));
}

void UIHeroAdvancedLayer::showHeroCard() {
    if (m_panel) m_panel->setVisible(false);
    if (m_leftFrame) m_leftFrame->setVisible(false);
    if (m_rightFrame) m_rightFrame->setVisible(false);
    if (m_cardView) {
        m_cardView->setVisible(true);
        m_cardView->setScale(0.8f);
        m_cardView->runWhiteHero();
    }
    resetBtnLock();
}

void UIHeroAdvancedLayer::hideBtn() {
    setLockBtn(true);
    if (m_advanceBtn) m_advanceBtn->setVisible(false);
}

void UIHeroAdvancedLayer::resetBtnLock() {
    setLockBtn(false);
    if (m_advanceBtn) m_advanceBtn->setVisible(true);
}

void UIHeroAdvancedLayer::onExit() {
    closeTip();
    QMyLayer::onExit();
}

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
