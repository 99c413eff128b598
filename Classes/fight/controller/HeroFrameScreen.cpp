// The controller's screen half: the background it runs its waits on, the
// nodes behind and in front of the board, the left-hand layout, the tips.
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "draw/qkClippingNode.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/base/Protocols.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Sprite.h"
#include "fight/controller/HeroFrame.h"
#include "fight/board/ZDNChess.h"
#include "fight/model/FightMgr.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/text/DataText.h"
#include "shell/NumberCast.h"
#include "shell/ui/TipBox.h"
#include "shell/text/StringMgr.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

constexpr const char* kLayoutIni = "ini/ui_element.ini";
// User settings: the left-hand layout, the scene ornament.
constexpr int kLeftHandSetting = 4;
// Any value but 0 lets buildScreenNodes add the ornament.
constexpr int kSceneEffectSetting = 10;
// Added to the x of both the step panel and the round button when they change sides.
constexpr float kLeftHandShift = -4;
constexpr const char* kInfoIni = "ini/info.ini";
// The own side's status "skill usable".
constexpr int kSkillUsable = 9;
// The pending energy-full shine of slot s runs under this tag + s.
constexpr int kCpFullTag = 0x4350;
// A bar's shake, stopped before the next so the bar ends at home.
constexpr int kShakeTag = 0x5348;
// In percent of the maximum hp; the warning is shown below this value and not at it.
constexpr float kDangerPercent = 30;
constexpr float kHpBarSeconds = 0.8f;
// Time for the bar to fall by 100 percent, so a fall from 100 to 50 takes 0.98 s. UpdateEnergyBar
// uses a quarter of that for a rise.
constexpr float kEnergySecondsPerHundred = 1.96f;
// A slot with full energy rests this far above home.
constexpr float kFullLift = 3;

engine::Node* addConfig(engine::Node* parent, const char* name) { return AddFightConfig(parent, name); }

// Nodes that are no sprites, and null, are left as they are, so callers can pass whatever the
// configuration gave them.
void flipX(engine::Node* node, bool flipped) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setFlipX(flipped);
}

}  // namespace

// Creates a configured node and hangs it under the parent. With a null parent the node is still
// returned but belongs to no one yet. Null comes back if none was created, so nested calls pass a
// missing parent along.
engine::Node* AddFightConfig(engine::Node* parent, const char* name) {
    engine::Node* node = UIMgr::GetInstance()->CreateConfigNode(name);
    if (node && parent) parent->addChild(node);
    return node;
}

// Accepts names relative to the package. An empty name, an absolute path or ".." anywhere in the
// name is refused, before the file system is asked whether the file exists.
bool IsPackageFile(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return false;
    engine::FileUtils& files = engine::FileUtils::shared();
    return !files.isAbsolutePath(name) && files.isFileExist(name);
}

// Looks for the picture under its own name, then with the ending replaced by .jpg: "bg/hall.png"
// falls back to "bg/hall.jpg". An empty result means that neither can be used, and callers have to
// expect it.
std::string FightPictureName(const std::string& name) {
    if (IsPackageFile(name)) return name;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return std::string();
    const std::string jpg = name.substr(0, dot) + ".jpg";
    return IsPackageFile(jpg) ? jpg : std::string();
}

// Builds the background and what hangs on it. It has to run before updateHerosToNode, because
// without m_heroMenu neither the round button nor the hero pictures are built.
void HeroFrame::buildScreenNodes() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const std::string picture = FightPictureName(mgr->GetSceneBG());
    engine::Node* background = picture.empty() ? nullptr : SpriteCreate(picture.c_str());
    // A scene without a loadable picture still needs the node the waits run on.
    m_actionNode = background ? background : engine::Node::create();
    m_actionNode->retain();
    // Headless the frame carries it; the fight layer moves it to its own z.
    addChild(m_actionNode);
    m_transitionNode = engine::Node::create();
    m_actionNode->addChild(m_transitionNode);
    m_ornamentNode = engine::Node::create();
    m_actionNode->addChild(m_ornamentNode);
    if (CUserSetting::GetInstance()->GetInt(kSceneEffectSetting) != 0) AddSceneEffect();
    const engine::Size layout = UIMgr::GetInstance()->GetSizeConfig();
    // Without a picture the node has no size: the monsters would sit on the
    // top edge and the hero row above the screen. It spans the layout above
    // the board instead (the board hides whatever stands behind it): its top
    // row's centre and half a cell.
    if (!background) {
        const float boardTop = GetChessStdPos(0, 0).y + 45.0f;
        // With a layout 960 high and a board top at 600, the node becomes 360 high. The size is
        // read back just below, so it must be set first.
        m_actionNode->setContentSize(engine::Size(layout.width, layout.height - boardTop));
    }
    const engine::Size size = m_actionNode->getContentSize();
    m_actionNode->setAnchorPoint(engine::Point(0.5f, 1.0f));
    // The anchor is the middle of the top edge, which hangs the background from the top of the
    // layout whatever the height of its picture.
    m_actionNode->setPosition(engine::Point(layout.width * 0.5f, layout.height));
    // Made with new and not autoreleased, so the controller holds its own reference beside the
    // parent's.
    m_monsterArea = new engine::Node();
    m_monsterArea->init();
    m_monsterArea->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_monsterArea->setPosition(engine::Point(size.width * 0.5f, size.height * 0.4f));
    m_actionNode->addChild(m_monsterArea);
    m_heroMenu = engine::Menu::create();
    // The menu has no parent until AddMemberBack puts it on the layer, so this reference keeps it
    // alive until then.
    m_heroMenu->retain();
    // The menu's origin lies on the lower edge of the background: a layout 960 high and a
    // background 360 high put it at 600.
    m_heroMenu->setPosition(engine::Point(0, layout.height - size.height));
    m_heroMenu->setAnchorPoint(engine::Point(0, 0));
    m_monsterHpBg = addConfig(m_actionNode, "Fight_MonsterHpBg");
    m_enemyHpLabel = addConfig(m_actionNode, "Fight_EnemyHpValue");
}

// Adds what stands behind the board. The layer draws its children in the order they are added, so
// moving a block changes what covers what.
void HeroFrame::AddMemberBack(engine::Node* layer) {
    m_layer = layer;
    const bool pvp = CFightMgr::GetInstance()->GetFightMode() == 3;
    m_resPanel = addConfig(layer, "Fight_ResPanel");
    m_moneyValue = addConfig(addConfig(m_resPanel, "Fight_MoneyIcon"), "Fight_ResValue");
    m_cardsValue = addConfig(addConfig(m_resPanel, "Fight_CardsIcon"), "Fight_ResValue");
    m_lumoValue = addConfig(addConfig(m_resPanel, "Fight_LumoIcon"), "Fight_ResValue");
    m_assessNode = addConfig(m_resPanel, "Fight_AssessConfig");
    UpdateAssessInfo();
    // In mode 3 the panel is hidden, not left out, so the code that fills its counters needs no
    // special case.
    if (pvp) m_resPanel->setVisible(false);
    addConfig(layer, "Fight_HeroPlat");
    m_actPanel = addConfig(layer, "Fight_ActBG");
    m_actTitle = addConfig(m_actPanel, "Fight_ActTitle");
    m_actValue = addConfig(m_actPanel, "Fight_Act");
    // A fresh fight shows them when the heroes enter.
    m_actTitle->setVisible(IsResumed());
    m_actValue->setVisible(IsResumed());
    layer->addChild(m_heroMenu);
    m_cutSceneContainer = engine::LayerRGBA::create();
    // Fading the container then fades everything placed in it as well.
    if (auto* rgba = dynamic_cast<engine::LayerRGBA*>(m_cutSceneContainer)) rgba->setCascadeOpacityEnabled(true);
    layer->addChild(m_cutSceneContainer);
    // The step panel exists only from here on. buildRoundOver makes the same call for the button,
    // so each piece gets its side whichever is built first.
    OnHandSetting();
}

// Adds what stands in front of the board: the tips, the player's bars and the effects. It also
// creates the board mask, whose visibility is what IsChessBoardEnabled answers with.
void HeroFrame::AddMemberFront(engine::Node* layer) {
    const bool pvp = CFightMgr::GetInstance()->GetFightMode() == 3;
    m_enemyLater = addConfig(layer, "Fight_EnemyActionLater");
    m_enemyLater->setVisible(false);
    m_heroSkillTip = addConfig(layer, "Fight_Tips_Up_Bg");
    m_heroSkillTitle = addConfig(m_heroSkillTip, "Fight_HeroSkillTitle");
    m_heroSkillInfo = addConfig(m_heroSkillTip, "Fight_HeroSkillInfo");
    m_monsterSkillTip = addConfig(layer, "Fight_Tips_Down_Bg");
    m_monsterSkillTitle = addConfig(m_monsterSkillTip, "Fight_MonsterSkillTitle");
    m_monsterSkillInfo = addConfig(m_monsterSkillTip, "Fight_MonsterSkillInfo");
    m_monsterInfoTip = addConfig(layer, "Fight_Tips_Down_Bg");
    m_playerHpBar = addConfig(layer, "Fight_PlayerHpProgress");
    // Only mode 3 has the second hp bar. In other modes m_bruiseBar is not set here, and
    // UpdatePlayerInfo skips it.
    if (pvp) {
        m_bruisePanel = addConfig(layer, "Fight_PlayerBruiseHpPanel");
        m_bruiseBar = addConfig(m_bruisePanel, "Fight_PlayerBruiseHpProgress");
        m_bruisePanel->runAction(engine::RepeatForever::create(engine::Blink::create(0.5f, 1)));
    }
    m_playerHpLabel = addConfig(layer, "Fight_PlayerHp");
    m_frontEffects = engine::Node::create();
    layer->addChild(m_frontEffects);
    m_cutSceneParticles = addConfig(m_frontEffects, "Fight_CutSceneEffect");
    m_boardMask = addConfig(layer, "Fight_ChessMask");
    m_playerHpValue = addConfig(m_frontEffects, "Fight_PlayerHpValue");
    // Stays hidden until PlayActPointShakeEffect shows it.
    m_playerHpValue->setVisible(false);
    // Comes after all three tips are created, since they would otherwise start out visible.
    HideSkillTip();
}

// Swaps the step panel and the round button. With the default places 78 and 562, the right-hand
// layout uses them as they are; the left-hand one puts the panel at 562 - 4 = 558 and the button
// at 78 - 4 = 74, both mirrored. A piece that is not built yet is skipped.
void HeroFrame::OnHandSetting() {
    const bool left = CUserSetting::GetInstance()->GetInt(kLeftHandSetting) != 0;
    const float shift = left ? kLeftHandShift : 0;
    CIniMgr* ini = CIniMgr::GetInstance();
    const float xAct = static_cast<float>(ini->GetValue(kLayoutIni, "Fight_ActBG", "x", 78)) + shift;
    const float xRound = static_cast<float>(ini->GetValue(kLayoutIni, "Fight_RoundOver_PVE", "x", 562)) + shift;
    if (m_actPanel) {
        m_actPanel->setPositionX(left ? xRound : xAct);
        flipX(m_actPanel, left);
    }
    if (m_roundOver) {
        m_roundOver->setPositionX(left ? xAct : xRound);
        // The item draws a different image for each of its states, so each one is mirrored by
        // itself.
        if (auto* item = dynamic_cast<engine::MenuItemSprite*>(m_roundOver)) {
            flipX(item->getNormalImage(), left);
            flipX(item->getSelectedImage(), left);
            flipX(item->getDisabledImage(), left);
        }
    }
}

void HeroFrame::ShowMonsterDrop(int money, int cards, int lumo) {
    const std::pair<engine::Node*, int> counters[] = {
        {m_moneyValue, money}, {m_cardsValue, cards}, {m_lumoValue, lumo}};
    for (const auto& [node, value] : counters)
        if (auto* label = dynamic_cast<qk::qkTextLabel*>(node)) label->setString(std::to_string(value).c_str());
}

void HeroFrame::UpdateMovingStepValue() {
    if (!m_actValue || !m_chessBoard) return;
    const std::string steps = std::to_string(static_cast<int>(m_chessBoard->getMovingSteps()));
    UIMgr::GetInstance()->SetConfigDictImage(m_actValue, "Fight_Act", steps.c_str());
}

namespace {

// Hidden and blown up, then back at its size.
engine::FiniteTimeAction* valuePop() {
    // Takes 0.49 s: 0.01 to hide and enlarge, 0.28 of waiting and 0.2 to shrink back. Each call
    // makes a new action.
    return engine::Sequence::create(
        engine::Spawn::createWithTwoActions(engine::Hide::create(), engine::ScaleTo::create(0.01f, 2.91f)),
        engine::DelayTime::create(0.28f),
        engine::Spawn::createWithTwoActions(engine::Show::create(), engine::ScaleTo::create(0.2f, 1.0f)), nullptr);
}

engine::FiniteTimeAction* wobble(float scale, float angle) {
    return engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0.04f, scale),
                                               engine::RotateTo::create(0.04f, angle));
}

}  // namespace

// Plays the entrance of the step counter: the title bounces in, the value pops, and the panel
// shakes. With a bonus in a fresh fight the old count is shown first and then replaced by the new
// one.
void HeroFrame::PlayActPointShakeEffect() {
    if (m_actTitle)
        m_actTitle->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.01f, 0.75f, 0.67f),
            engine::Spawn::create(engine::Show::create(), engine::FadeIn::create(0.12f),
                                  engine::ScaleTo::create(0.12f, 2.07f, 0.215f), nullptr),
            engine::ScaleTo::create(0.08f, 0.875f, 1.248f), engine::ScaleTo::create(0.08f, 1.053f, 0.917f),
            engine::ScaleTo::create(0.08f, 1.0f, 1.0f), nullptr));
    if (m_playerHpValue) m_playerHpValue->setVisible(true);
    const int bonus = CFightMgr::GetInstance()->GetActPlus();
    if (m_actValue && bonus != 0 && !IsResumed() && m_actPanel) {
        // The count before the bonus is blown away, the count with it comes in.
        const int steps = m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0;
        engine::Node* before = UIMgr::GetInstance()->CreateConfigNode("Fight_Act");
        // The board's count already includes the bonus, so it is taken off again: 8 steps with a
        // bonus of 3 show 5 first. The result is kept from going below 0.
        UIMgr::GetInstance()->SetConfigDictImage(before, "Fight_Act",
                                                 std::to_string(std::max(steps - bonus, 0)).c_str());
        m_actPanel->addChild(before);
        before->runAction(engine::Sequence::create(valuePop(), engine::DelayTime::create(0.3f),
                                                   engine::ScaleTo::create(0.2f, 5.38f, 0.23f),
                                                   engine::RemoveSelf::create(), nullptr));
        m_actValue->setVisible(false);
        // The old count needs 0.49 + 0.3 + 0.2 = 0.99 s before it removes itself, so the new one
        // appears at 1.0 s just after it. Changing one time means changing the other.
        m_actValue->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::Show::create(),
                                                       engine::ScaleTo::create(0.08f, 2.0f),
                                                       engine::ScaleTo::create(0.08f, 1.0f), nullptr));
    } else if (m_actValue) {
        m_actValue->runAction(valuePop());
    }
    // The wait of 0.44 s lets the shake fall together with the end of the value's pop at 0.49 s.
    // The last step returns to scale 1 and angle 0, so nothing is left tilted.
    if (m_actPanel)
        m_actPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.44f), wobble(0.98f, -2.2f),
                                                       wobble(1.02f, 1.7f), wobble(1.0f, 0), nullptr));
}

// Builds a second step panel under the parent, with the current count and on the side set for the
// hand. It returns the value node and not the panel, so the caller can change the digits later.
engine::Node* HeroFrame::CloneActNodeIn(engine::Node* parent) {
    engine::Node* panel = addConfig(parent, "Fight_ActBG");
    if (!panel) return nullptr;
    addConfig(panel, "Fight_ActTitle");
    engine::Node* value = addConfig(panel, "Fight_Act");
    if (value && m_chessBoard)
        UIMgr::GetInstance()->SetConfigDictImage(
            value, "Fight_Act", std::to_string(static_cast<int>(m_chessBoard->getMovingSteps())).c_str());
    if (CUserSetting::GetInstance()->GetInt(kLeftHandSetting) != 0) {
        panel->setPositionX(
            static_cast<float>(CIniMgr::GetInstance()->GetValue(kLayoutIni, "Fight_RoundOver_PVE", "x", 562)) +
            kLeftHandShift);
        flipX(panel, true);
    }
    return value;
}

void HeroFrame::ReplaceActClone(engine::Node* parent) {
    // m_actClone holds a reference of its own, so the pointer stays valid after the highlight that
    // carries the copy is removed. The old one is given back first.
    if (m_actClone) m_actClone->release();
    m_actClone = CloneActNodeIn(parent);
    if (m_actClone) m_actClone->retain();
}

namespace {

// A rectangle of a node's space in window space.
engine::Rect InWindow(engine::Node* space, const engine::Rect& rect) {
    // Two opposite corners are converted and then put in order, so a mirrored space still gives a
    // positive size: corners (100, 50) and (40, 90) become origin (40, 50) and size 60 by 40.
    const engine::Point from = space->convertToWorldSpace(rect.origin);
    const engine::Point to = space->convertToWorldSpace(rect.origin + engine::Point(rect.size.width, rect.size.height));
    return engine::Rect(std::min(from.x, to.x), std::min(from.y, to.y), std::fabs(to.x - from.x),
                        std::fabs(to.y - from.y));
}

}  // namespace

void HeroFrame::UpdateForceMoveEffect() {
    // The old highlight goes first, so each early return below leaves the screen without one.
    SetGuideHighlight(nullptr);
    if (!m_chessBoard || static_cast<int>(m_chessBoard->getMovingSteps()) == 0) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const std::vector<int>* tip = mgr->GetEventInfo(2, -1);
    // Goes on when there is no event info, when it is empty, or when it starts with 2; any other
    // first value means no highlight.
    if (tip && !tip->empty() && tip->front() != 2) return;
    engine::Rect rect;
    if (!mgr->GetForceMoveRect(rect)) return;
    // The guide names cells of the board picture: into the layer's space.
    engine::Node* picture = m_chessBoard->getBoardPicture();
    if (picture) rect = InWindow(picture, rect);
    CMaskLayer* highlight = nullptr;
    if (mgr->IsGuideLayerNeedMask()) {
        highlight = CMaskLayerSpotLight::CreateWithHole(rect, true);
        // The request for a mask is used up here. Later calls get the transparent layer, whose
        // hole spans the whole layout, until the flag is set again.
        mgr->SetGuideLayerMaskFlag(false);
    } else {
        const engine::Size size = UIMgr::GetInstance()->GetSizeConfig();
        highlight = TransparentMaskLayer::CreateWithHole(engine::Rect(0, 0, size.width, size.height));
    }
    if (!highlight) return;
    highlight->MakeSureShowMe(false, false);
    UIMgr::GetInstance()->ManageNode(highlight, "Fight_GuideUI");
    SetGuideHighlight(highlight);
    // The mask covers the real step panel, so a copy of it is drawn on the highlight itself.
    ReplaceActClone(highlight);
    if (!mgr->IsChessLayoutValid()) return;
    if (engine::Node* arrow = mgr->CreateGuideArrow()) {
        if (picture)
            arrow->setPosition(highlight->convertToNodeSpace(picture->convertToWorldSpace(arrow->getPosition())));
        highlight->addChild(arrow);
    }
}

void HeroFrame::ShowFocusSkillHighlight(int slot) {
    if (slot < 1 || slot > 4) return;
    // Removed before the picture is checked, so a slot without a picture ends with no highlight
    // and not with the one from before.
    SetGuideHighlight(nullptr);
    engine::MenuItem* picture = m_heroes[slot].picture;
    if (!picture || !picture->getParent()) return;
    // The mask's hole is in its own space, which is the window's.
    HighlightMaskLayer* highlight =
        HighlightMaskLayer::CreateWithHole(InWindow(picture->getParent(), picture->boundingBox()));
    if (!highlight) return;
    highlight->MakeSureShowMe(false, false);
    UIMgr::GetInstance()->ManageNode(highlight, "Fight_GuideUI");
    SetGuideHighlight(highlight);
    MsgBox("Guide_FightSkill", 21, nullptr, nullptr, 0, nullptr);
}

// Before AddMemberFront has created the mask the board counts as disabled.
bool HeroFrame::IsChessBoardEnabled() const { return m_boardMask && !m_boardMask->isVisible(); }

void HeroFrame::HideSkillTip() {
    for (engine::Node* tip : {m_heroSkillTip, m_monsterSkillTip, m_monsterInfoTip})
        if (tip) tip->setVisible(false);
}

namespace {

bool touches(engine::Node* node, engine::Touch* touch) {
    // The bounding box is in the parent's space, so a node without a parent cannot be tested. Only
    // the node's own visibility is checked, not that of its parents.
    if (!node || !node->getParent() || !node->isVisible()) return false;
    return node->boundingBox().containsPoint(node->getParent()->convertTouchToNodeSpace(touch));
}

void setText(engine::Node* node, const std::string& text) {
    if (auto* label = dynamic_cast<qk::qkTextLabel*>(node)) label->setString(text.c_str());
}

const char* str(const char* id) { return CStringMgr::Instance()->GetStr(id); }

}  // namespace

// Returning true claims the touch for a tip; false lets it travel on to the menu and the board.
// The scene flag is tried first, then the hero pictures, then the monsters.
bool HeroFrame::OnTouchBegan(engine::Touch* touch) {
    if (!touch || !m_chessBoard || !m_chessBoard->isPlaying()) return false;
    CFightMgr* mgr = CFightMgr::GetInstance();
    // Kept as designed: the numbers show, the touch goes on.
    if (mgr->GetFightMode() == 1 && touches(m_monsterHpBg, touch)) FocusEnemyHp(true, 0);
    if (touches(m_sceneFlag, touch)) {
        if (m_monsterInfoTip) m_monsterInfoTip->setVisible(true);
        return true;
    }
    skillTree* skills = GameSingleton::shareGameSingleton()->getSkillTree();
    if (!skills) return false;
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& info = m_heroes[slot];
        if (!touches(info.picture, touch)) continue;
        // buildHeroPicture stored the hero on the menu item. A slot whose hero has no skill row
        // shows no tip, and the search goes on with the next slot.
        auto* card = dynamic_cast<BagDB*>(info.picture->getUserObject());
        if (!card) continue;
        const skillConfig* row = skills->getSkillConfigFromTable(std::to_string(card->heroDB.active_skill_id).c_str());
        if (!row) continue;
        const int energy = ClampCast<int>(mgr->GetValue(0, 2, 1, slot));
        const int full = ClampCast<int>(mgr->GetStatusValue(0, 8, slot));
        // Full energy: the picture's own tap casts.
        if (full > 0 && energy >= full) return false;
        // Texts may come with a downloaded pack: their conversions are checked.
        std::string line = FormatDataText(str("STR_FIGHT_INFO_LINE_NAME"), row->skill_name);
        if (row->skill_cd != 0)
            line += "(CD:" + std::to_string(std::min(info.cooldownCount, row->skill_cd)) + "/" +
                    std::to_string(row->skill_cd) + ")";
        setText(m_heroSkillTitle, FormatDataText(str("STR_FIGHT_NAME_TITLE"), GetCardName(card)));
        setText(m_heroSkillInfo, FormatDataText(str("STR_HERO_FIGHT_INFO"), line, energy, full, row->skill_des));
        if (m_heroSkillTip) m_heroSkillTip->setVisible(true);
        return true;
    }
    if (mgr->GetFightMode() != 1) return false;
    const FIGHT_MONSTER_INFO* monster = m_presenter->MonsterUnder(touch);
    return monster && showMonsterTip(*monster);
}

// Fills the lower tip from the monster's row, its skill and the group's armour. A monster without
// a row still gets a tip, with an empty name and the text for no skill. The answer is true in
// every case, so the touch is claimed.
bool HeroFrame::showMonsterTip(const FIGHT_MONSTER_INFO& monster) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    skillTree* skills = GameSingleton::shareGameSingleton()->getSkillTree();
    const MonsterDB* row = monster.row;
    const std::string name = row ? row->monster_name : std::string();
    const skillConfig* skill =
        skills && row ? skills->getSkillConfigFromTable(std::to_string(row->monster_skill_id).c_str()) : nullptr;
    setText(m_monsterSkillTitle, FormatDataText(str("STR_FIGHT_NAME_TITLE"), name));
    const MonsterGroupDB* group = m_curGroupObject ? m_curGroupObject->getMonsterGroupDB() : nullptr;
    // The group's base armour is compared with the current value: 12 against 15 gives the text for
    // a rise with 15 and 3, 12 against 9 the one for a fall with 9 and -3. Without a current group
    // the base is 0.
    const int base = group ? MyFloor(group->monster_armor) : 0;
    const int now = MyFloor(mgr->GetStatusValue(1, 3, 0));
    // Both floors of floats: the difference is taken in double.
    const double change = static_cast<double>(now) - base;
    std::string defence;
    if (now > base)
        defence = FormatDataText(str("STR_MONSTER_DEF_WITH_UP"), now, ClampCast<int>(change));
    else if (now < base)
        defence = FormatDataText(str("STR_MONSTER_DEF_WITH_DOWN"), now, ClampCast<int>(change));
    else
        defence = FormatDataText(str("STR_MONSTER_DEF_NO_CHANGE"), now);
    std::string text;
    if (!skill) {
        // The description is looked up under the monster's name, and the default text stands in
        // when there is no entry.
        const std::string desc = CIniMgr::GetInstance()->GetValue("ini/monster.ini", name.c_str(), "Desc",
                                                                  str("STR_MONSTER_NO_SKILL_DEFAULT"));
        text = FormatDataText(str("STR_MONSTER_FIGHT_INFO_NO_SKILL"), defence, desc);
    } else {
        text = FormatDataText(str("STR_MONSTER_FIGHT_INFO"), defence, skill->skill_name, skill->skill_des);
    }
    setText(m_monsterSkillInfo, text);
    if (m_monsterSkillTip) m_monsterSkillTip->setVisible(true);
    return true;
}

// ---- the scene rule and the assessment ----

void HeroFrame::UpdateSceneInfo() {
    // The old flag is removed before the type is looked at, so a group without a scene rule shows
    // none. Clearing the pointer also keeps OnTouchBegan from testing a removed node.
    if (m_sceneFlag) {
        m_sceneFlag->removeFromParent();
        m_sceneFlag = nullptr;
    }
    const SCENE_INFO scene = CFightMgr::GetInstance()->GetSceneInfo();
    if (scene.type == 0 || !m_actionNode) return;
    m_sceneFlag = addConfig(m_actionNode, scene.icon.c_str());
    if (!m_monsterInfoTip) return;
    m_monsterInfoTip->removeAllChildren();
    // The tip gets a flag of its own, since a node can have just one parent. It is created from
    // the same icon and then placed by the tip's configuration entry.
    if (engine::Node* flag = UIMgr::GetInstance()->CreateConfigNode(scene.icon.c_str())) {
        UIMgr::GetInstance()->ManageNode(flag, "Fight_SceneTip_Flag");
        m_monsterInfoTip->addChild(flag);
    }
    setText(addConfig(m_monsterInfoTip, "Fight_SceneTip_Name"), scene.name);
    setText(addConfig(m_monsterInfoTip, "Fight_SceneTip_Desc"), scene.description);
}

// Shows the stars still to be won and the rounds left for them. The gate's text holds two round
// limits, as in "10|20": up to round 10 earns 3 stars, up to 20 earns 2, later rounds 1.
void HeroFrame::UpdateAssessInfo() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (!game->canShowAssess() || !m_assessNode) return;
    // Emptied before the text is read, so a gate without usable limits shows nothing instead of
    // old marks.
    m_assessNode->removeAllChildren();
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int gate = mgr->GetGateFootPrint();
    const char* assess = game->getGateAssess(gate);
    const std::string text = assess ? assess : "";
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return;
    const int a = std::atoi(text.substr(0, bar).c_str());
    const int b = std::atoi(text.substr(bar + 1).c_str());
    const int rounds = mgr->GetFightInfo(0).round;
    // atoi gives 0 for text that is no number, so a broken limit ends here just like a missing
    // one, and so does a fight whose rounds have not begun.
    if (a == 0 || b == 0 || rounds == 0) return;
    const int stars = rounds <= a ? 3 : rounds <= b ? 2 : 1;
    // Stars appear only while this result would beat the one already stored for the gate. The
    // round counter below is shown either way.
    if (game->findAssess(gate) < stars) {
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* mark = engine::Sprite::create(i < stars ? "assess1.png" : "assess2.png");
            if (!mark) continue;
            mark->setScale(0.8f);
            mark->setPosition(engine::Point(static_cast<float>(i) * mark->getContentSize().width * 0.8f, 0));
            m_assessNode->addChild(mark);
        }
    }
    // Counts down to the limit still within reach and includes the current round: with "10|20",
    // round 8 shows 3, round 10 shows 1 and round 14 shows 7. Past the second limit it stays at 1.
    // The wider type keeps the subtraction from overflowing.
    const long long left = rounds <= a ? static_cast<long long>(a) - rounds : static_cast<long long>(b) - rounds;
    engine::Node* label = UIMgr::GetInstance()->CreateConfigNode("Fight_RoundValue");
    if (!label) return;
    setText(label, std::to_string(left < 0 ? 1 : left + 1));
    if (left > 8 || left < -10) label->setPositionX(label->getPositionX() + 10);
    m_assessNode->addChild(label);
}

// ---- the hero row ----

void FIGHT_HERO_INFO::ClearScreen() {
    // Only the pointers are dropped; the nodes belong to the menu, which buildRoundOver empties
    // afterwards. The slot number and the frame are kept, since the slot is filled again.
    hero = nullptr;
    inUse = 0;
    hasActiveSkill = 0;
    cpFullEffect = nullptr;
    effectNode = nullptr;
    picture = nullptr;
    flyLabel = nullptr;
    energyBar = nullptr;
    cpFullShine = nullptr;
    // A shine still waiting would show on the new row's picture.
    if (frame && frame->GetBackground()) frame->GetBackground()->stopActionByTag(kCpFullTag + slot);
}

void HeroFrame::buildRoundOver() {
    if (!m_heroMenu) return;
    // Takes the hero pictures away together with the button, so it must be followed by
    // buildHeroPicture for each hero, as in updateHerosToNode.
    m_heroMenu->removeAllChildren();
    const bool pve = CFightMgr::GetInstance()->GetFightMode() == 1;
    m_roundOver = UIMgr::GetInstance()->CreateConfigMenuItem(pve ? "Fight_RoundOver_PVE" : "Fight_RoundOver_PVP", this,
                                                             ENGINE_MENU_SELECTOR(HeroFrame::pressRoundOver));
    if (m_roundOver) {
        if (!pve) addConfig(m_roundOver, "Fight_RoundOver_PVP_Progress");
        m_heroMenu->addChild(m_roundOver);
    }
    OnHandSetting();
}

void HeroFrame::buildHeroPicture(FIGHT_HERO_INFO& info) {
    if (!m_heroMenu || !info.hero) return;
    const int slot = info.slot;
    const float spacing = static_cast<float>(CIniMgr::GetInstance()->GetValue(kInfoIni, "Fight", "HeroImgSpaceX", 83));
    engine::MenuItem* item = UIMgr::GetInstance()->CreateConfigMenuItem("Fight_HeroImg", this,
                                                                        ENGINE_MENU_SELECTOR(HeroFrame::selectHandle));
    if (!item) return;
    // Added before the face, so effects placed in it are drawn behind the face.
    info.effectNode = engine::Node::create();
    item->addChild(info.effectNode);
    if (engine::Node* face = CreateHeroFaceSprite("Fight_HeroFace", &info.hero->heroDB, 0, false)) item->addChild(face);
    // Slot 1 keeps the configured place and each further slot moves right by the spacing: with the
    // default of 83, slot 3 stands 166 further on.
    item->setPosition(item->getPosition() + engine::Point(static_cast<float>(slot - 1) * spacing, 0));
    // selectHandle and OnTouchBegan read the hero back from here to learn whose picture was
    // touched.
    item->setUserObject(info.hero);
    m_heroMenu->addChild(item);
    if (!IsResumed())
        for (int join : CFightMgr::GetInstance()->GetJoinSlot())
            if (join == slot) item->setVisible(false);
    info.picture = item;
    // Taken after the slot's shift. UpdateEnergyBar puts the picture back here before each lift,
    // so lifts do not add up.
    info.home = item->getPosition();
    if (!info.hasActiveSkill) return;
    info.flyLabel = addConfig(item, "Fight_FlyObj");
    info.energyBar = UIMgr::GetInstance()->CreateConfigProgress("Fight_PlayerCpProgress");
    if (info.energyBar) {
        if (!info.energyBar->getParent()) item->addChild(info.energyBar);
        // The height at which the bar rests at 100 percent; QProgressFromToWithMoveY moves it up
        // from there.
        info.energyBarBaseY = info.energyBar->getPositionY();
    }
    info.cpFullEffect = buildCpFullEffect();
    if (info.cpFullEffect) {
        info.cpFullEffect->setVisible(false);
        item->addChild(info.cpFullEffect);
    }
}

// Builds a turning bar of light cut to the shape of the stencil. Null means that no clipping node
// could be made, and the slot then goes without the effect.
engine::Node* HeroFrame::buildCpFullEffect() {
    qk::qkShaderSprite* stencil = UIMgr::GetInstance()->CreateConfigSprite("Fight_CpFullRect");
    qk::qkClippingNode* clip = CreateClippingNode();
    if (!clip) return nullptr;
    if (stencil) {
        clip->setStencil(stencil);
        // The bar shows where the stencil's alpha is above one half, which gives a clean edge on a
        // picture with soft borders.
        clip->setAlphaThreshold(0.5f);
        clip->setInverted(false);
    }
    if (qk::qkShaderSprite* bar = UIMgr::GetInstance()->CreateConfigSprite("Fight_CpFullBar")) {
        // Adds the bar's colour to what lies beneath, so it brightens the face and does not cover
        // it. At 90 degrees a second a full turn takes 4 s.
        bar->setBlendFunc(engine::BlendFunc{GL_ONE, GL_ONE});
        bar->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
        if (stencil) {
            const engine::Size size = stencil->getContentSize();
            bar->setPosition(bar->getPosition() + engine::Point(size.width / 2, size.height / 2));
        }
        clip->addChild(bar);
    }
    return clip;
}

// Casts the skill of the tapped hero. OnTouchBegan lets the touch through when the energy is full,
// and the checks are made again here because the menu can call this on its own.
void HeroFrame::selectHandle(engine::Object* sender) {
    if (!m_chessBoard || !m_chessBoard->isPlaying()) return;
    // Kept as designed: a shake or a transition on the background (or a
    // shine still waiting there) blocks the tap.
    if (m_actionNode->numberOfRunningActions() > 0) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (!mgr->GetMyStatus(kSkillUsable)) {
        TipBox(CStringMgr::Instance()->GetStr("STR_FIGHT_SKILL_DISABLE"), false);
        return;
    }
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    BagDB* card = item ? dynamic_cast<BagDB*>(item->getUserObject()) : nullptr;
    // Checked before the slot is used to ask for energy values, which exist for slots 1 to 4.
    if (!card || card->slot_id < 1 || card->slot_id > 4) return;
    const int energy = ClampCast<int>(mgr->GetValue(0, 2, 1, card->slot_id));
    const int full = ClampCast<int>(mgr->GetStatusValue(0, 8, card->slot_id));
    if (energy < full) return;
    mgr->PrepairCastSkill(card);
    // The guide may be pointing at this picture; its highlight goes once the cast has been
    // prepared.
    SetGuideHighlight(nullptr);
}

// Owns one reference to the highlight on screen. Null removes it, and passing the same node again
// does nothing, which keeps it from being taken off the screen. The new node is retained before
// the old one is let go.
void HeroFrame::SetGuideHighlight(engine::Node* highlight) {
    if (highlight == m_guideHighlight) return;
    if (highlight) highlight->retain();
    if (m_guideHighlight) {
        m_guideHighlight->removeFromParent();
        m_guideHighlight->release();
    }
    m_guideHighlight = highlight;
}

void FIGHT_HERO_INFO::AddActionEffect(bool withTip) {
    if (!hero || !picture) return;
    if (withTip && effectNode) effectNode->addChild(UIMgr::GetInstance()->CreateConfigNode("Fight_SkillTipEffect"));
    // A second face is laid over the picture. It shrinks, grows while it fades and removes itself
    // after 0.32 s, so the real face is not touched.
    engine::Node* face = CreateHeroFaceSprite("Fight_HeroFace_SkillEffect", &hero->heroDB, 0, false);
    if (!face) return;
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(face)) rgba->setCascadeOpacityEnabled(true);
    picture->addChild(face);
    face->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.08f, 0.692f),
        engine::Spawn::createWithTwoActions(engine::ScaleTo::create(0.24f, 1.072f), engine::FadeOut::create(0.24f)),
        engine::RemoveSelf::create(), nullptr));
}

void FIGHT_HERO_INFO::EnableCpFullEffect() {
    if (!picture) return;
    // The moves of 5, -4 and 2 end 3 above the start, the same height as kFullLift. They start
    // only on a picture at rest, since a second run on top of the first would lift it twice.
    if (picture->numberOfRunningActions() == 0) {
        auto debug = [this] { DebugPos(); };
        picture->runAction(engine::Sequence::create(
            engine::CallFunc::create(debug), engine::MoveBy::create(0.12f, engine::Point(0, 5)),
            engine::CallFunc::create(debug), engine::CallFunc::create(debug),
            engine::MoveBy::create(0.12f, engine::Point(0, -4)), engine::CallFunc::create(debug),
            engine::CallFunc::create(debug), engine::MoveBy::create(0.08f, engine::Point(0, 2)),
            engine::CallFunc::create(debug), nullptr));
    }
    // Created once for each picture and kept until ClearScreen forgets it, so repeated calls do
    // not stack up shines.
    if (!cpFullShine) {
        cpFullShine = UIMgr::GetInstance()->CreateConfigAnimation("Fight_CpFullShine", 0);
        if (auto* blended = dynamic_cast<engine::BlendProtocol*>(cpFullShine))
            blended->setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_DST_ALPHA});
        if (cpFullShine) picture->addChild(cpFullShine);
    }
    if (cpFullEffect) cpFullEffect->setVisible(true);
}

// ---- the player's bars ----

QProgressFromToWithMoveY* QProgressFromToWithMoveY::create(float duration, float from, float to, float baseY) {
    auto* action = new QProgressFromToWithMoveY();
    action->initWithDuration(duration, from, to);
    // The base has to be set on each new action, since the inherited start values know only the
    // percentages.
    action->m_baseY = baseY;
    action->autorelease();
    return action;
}

void QProgressFromToWithMoveY::update(float t) {
    auto* bar = dynamic_cast<engine::ProgressTimer*>(m_pTarget);
    if (!bar) return;
    // t runs from 0 to 1 over the duration. The bar moves along with its percentage: at 25
    // percent, with a width of 80 and a scale of 1, it stands 75 * 80 / 100 = 60 above the base,
    // and at 100 percent on the base itself.
    const float percentage = m_fFrom + (m_fTo - m_fFrom) * t;
    bar->setPercentage(percentage);
    // Kept as designed: the width, not the height, times the vertical scale.
    bar->setPositionY((100 - percentage) * bar->getContentSize().width * bar->getScaleY() / 100 + m_baseY);
}

engine::Object* QProgressFromToWithMoveY::copyWithZone(engine::Zone* zone) {
    auto* copy = engine::copyBase<QProgressFromToWithMoveY, engine::ProgressFromTo>(this, zone);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    // The inherited start values do not cover the base, so without this line a copied action would
    // move the bar around the wrong height.
    copy->m_baseY = m_baseY;
    return copy;
}

// Brings the player's hp text, bars and danger sign up to date, then the energy bar of each slot.
// Nothing happens before AddMemberFront has created the hp label.
void HeroFrame::UpdatePlayerInfo() {
    if (!m_playerHpLabel) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    float hp = mgr->GetValue(0, 1, 1, 0);
    // Buffered values are shown one for each call, ahead of the fight's current hp, so the bar
    // follows the hits in their order.
    if (!m_playerHpBuffer.empty()) {
        hp = m_playerHpBuffer.front();
        m_playerHpBuffer.pop_front();
    }
    const float maxHp = mgr->GetStatusValue(0, 6, 0);
    const int shownMax = MyRound(maxHp);
    // No maximum: nothing to divide by, every bar stays as it is.
    if (shownMax > 0 && maxHp > 0) {
        // The text stays between 0 and the maximum, so an hp of -5 reads 0. The percent for the
        // bars is worked out from the unlimited value.
        const int shownHp = std::min(std::max(MyRound(hp), 0), shownMax);
        UIMgr::GetInstance()->SetConfigDictImage(m_playerHpValue, "Fight_PlayerHpValue",
                                                 (std::to_string(shownHp) + "/" + std::to_string(shownMax)).c_str());
        const float percent = hp * 100 / maxHp;
        if (percent < kDangerPercent) {
            // Added once and kept while the hp stays low: 290 of 1000 is 29 percent and shows it,
            // 300 of 1000 removes it again.
            if (!m_dangerNode) m_dangerNode = addConfig(m_actionNode, "Fight_Danger");
        } else if (m_dangerNode) {
            m_dangerNode->removeFromParent();
            m_dangerNode = nullptr;
        }
        if (auto* bar = dynamic_cast<engine::ProgressTimer*>(m_playerHpBar)) {
            // Read before the running action is stopped, so a new change goes on from where the
            // bar stands now and does not jump.
            const float from = bar->getPercentage();
            bar->stopAllActions();
            bar->runAction(engine::ProgressFromTo::create(kHpBarSeconds, from, percent));
            if (auto* bruise = dynamic_cast<engine::ProgressTimer*>(m_bruiseBar)) {
                bruise->stopAllActions();
                bruise->runAction(engine::ProgressFromTo::create(kHpBarSeconds, from, percent));
            }
        }
    }
    for (int slot = 1; slot <= 4; ++slot) UpdateEnergyBar(m_heroes[slot]);
}

// The bar shows the energy still missing, so it shrinks as energy grows: 40 of 100 gives a target
// of 60 percent, and full energy gives 0. A slot whose maximum is 0 is held at 100 and treated as
// not full.
void HeroFrame::UpdateEnergyBar(FIGHT_HERO_INFO& info) {
    if (!info.hasActiveSkill || !info.energyBar) return;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int energy = ClampCast<int>(mgr->GetValue(0, 2, 1, info.slot));
    const int full = ClampCast<int>(mgr->GetStatusValue(0, 8, info.slot));
    // Taken in a wider type, since the difference of two clamped ints may not fit an int.
    const long long missing = static_cast<long long>(full) - energy;
    const float target = full == 0 ? 100.0f : static_cast<float>(static_cast<double>(missing) * 100 / full);
    const float current = info.energyBar->getPercentage();
    // The time follows the distance: from 100 to 60 takes 40 * 1.96 / 100 = 0.784 s. When energy
    // is spent the bar rises four times as fast, so 0 to 100 takes 0.49 s.
    float duration = std::fabs(current - target) * kEnergySecondsPerHundred / 100;
    if (current < target) duration /= 4;
    // Has to be read before the actions are stopped. It keeps the sound to the start of a
    // movement, so quick changes in a row play it once.
    const bool wasIdle = info.energyBar->numberOfRunningActions() == 0;
    info.energyBar->stopAllActions();
    info.energyBar->runAction(QProgressFromToWithMoveY::create(duration, current, target, info.energyBarBaseY));
    if (wasIdle && current > target) m_presenter->PlaySound("SOUND_ENERGY_INCREASE");
    engine::Node* background = m_actionNode;
    const int tag = kCpFullTag + info.slot;
    if (missing != 0 || full == 0) {
        // A shine ordered when the energy was full must not appear after it was spent, so it is
        // cancelled and the picture goes back down.
        background->stopActionByTag(tag);
        if (info.cpFullEffect) info.cpFullEffect->setVisible(false);
        if (info.picture) info.picture->setPosition(info.home);
        return;
    }
    // The bar still has a way to go, so the shine waits for the same duration and starts when the
    // bar runs out.
    if (current > 0) {
        if (info.picture) info.picture->setPosition(info.home);
        // One pending shine per slot, the newest; it still finds the energy
        // full or shows nothing.
        background->stopActionByTag(tag);
        // Points into m_heroes, so it stays valid during the wait. ClearScreen cancels the wait
        // when the slot is given to another hero.
        FIGHT_HERO_INFO* slot = &info;
        engine::Action* pending = engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(duration), engine::CallFunc::create([slot] {
                CFightMgr* fight = CFightMgr::GetInstance();
                if (ClampCast<int>(fight->GetValue(0, 2, 1, slot->slot)) >=
                    ClampCast<int>(fight->GetStatusValue(0, 8, slot->slot)))
                    slot->EnableCpFullEffect();
            }));
        pending->setTag(tag);
        background->runAction(pending);
    } else if (info.cpFullEffect && !info.cpFullEffect->isVisible()) {
        info.cpFullEffect->setVisible(true);
        if (info.picture) info.picture->setPosition(info.home + engine::Point(0, kFullLift));
    }
}

}  // namespace kelvo

namespace kelvo {

void HeroFrame::AddBruiseEffect() {
    if (!m_playerHpBar) return;
    addConfig(m_playerHpBar, "Fight_Bruise");
    // Stopped by its tag and not together with all actions, because the running change of the hp
    // percentage on the same bar has to go on.
    m_playerHpBar->stopActionByTag(kShakeTag);
    ResetHpPos();
    // The four moves add up to zero in both directions: -4 + 8 - 8 + 4 and 6 - 6 - 6 + 6. The
    // shake lasts 0.16 s, and the final call sets the configured place again so that rounding
    // leaves no drift.
    engine::Action* shake = engine::Sequence::create(
        engine::MoveBy::create(0.04f, engine::Point(-4, 6)), engine::MoveBy::create(0.04f, engine::Point(8, -6)),
        engine::MoveBy::create(0.04f, engine::Point(-8, -6)), engine::MoveBy::create(0.04f, engine::Point(4, 6)),
        engine::CallFunc::create([this] { ResetHpPos(); }), nullptr);
    shake->setTag(kShakeTag);
    m_playerHpBar->runAction(shake);
}

void HeroFrame::ResetHpPos() {
    // The configuration entry is applied again, so the home position is not stored anywhere in the
    // controller.
    if (m_playerHpBar) UIMgr::GetInstance()->ManageNode(m_playerHpBar, "Fight_PlayerHpProgress");
}

void HeroFrame::ResetEnemyHpPos() {
    if (m_monsterHpBg) UIMgr::GetInstance()->ManageNode(m_monsterHpBg, "Fight_MonsterHpBg");
}

}  // namespace kelvo
