#include "fight/screen/GameScene.h"

#include "base/qkList.h"
#include "device/qkSound.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "fight/board/ZDNChess.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightSettingLayer.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "ui/qkModuleDialog.h"
#include "world/StoryMgr.h"

namespace kelvo {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr float kCell = 90;
constexpr float kInitGameDelay = 0.1f;
// Only the waiting indicator's group: no player bar, chat or guide over a fight.
constexpr int kTopLayerMask = 4;
constexpr int kBackgroundZ = -2;
constexpr int kStoryGateSetting = 5;
// The status "can act" of the own side.
constexpr int kCanAct = 10;

int storyFirstCheck() {
    return CIniMgr::GetInstance()->GetValue("ini/debug_config.debugini", "story", "first_check", 1);
}

}  // namespace

// ---- scene ----

GameScene* GameScene::create() { return CreateNode<GameScene>(); }

GameScene::~GameScene() = default;

bool GameScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    auto* layer = new GameLayer(getInitData());
    if (!layer->init()) {
        engine::log("Fight scene: the fight layer could not be built");
        layer->release();
        return false;
    }
    addChild(layer);
    layer->release();
    EnableTopLayer(kTopLayerMask);
    return true;
}

// ---- layer ----

GameLayer::GameLayer(int resumed) : m_resumed(resumed) {}

GameLayer::~GameLayer() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (m_startNode) {
        m_startNode->stopAllActions();
        m_startNode->release();
    }
    // The manager keeps its board until the next fight: it must not keep a
    // freed one, nor the board a freed delegate.
    if (m_board) {
        m_board->setChessDelegate(nullptr);
        mgr->DetachChessBoard(m_board);
    }
    if (m_frame) {
        m_frame->SetPresenter(nullptr);
        // The presenter's nodes are the controller's: it goes first.
        m_presenter.reset();
        m_frame->release();
    }
    if (m_board) m_board->release();
    if (m_settingMenu) m_settingMenu->release();
    // No cleanup here: the scheduler holds a layer while initGame is pending,
    // so a layer that ends has nothing scheduled.
    UIMgr::GetInstance()->RemoveUnusedRes(-1);
}

bool GameLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    qk::qkSound::stopBackgroundMusic(true);
    ApplyConfig("Fight_UI");
    CFightMgr* mgr = CFightMgr::GetInstance();
    m_board = new ChessBoard(kRows, kColumns, kCell, kCell);
    mgr->OnInitChessBoard(kRows, kColumns, m_board);
    if (mgr->ProcessGuide() && mgr->IsGuideForbidReload()) m_resumed = 0;
    m_board->initChessBoard(m_resumed != 0);
    if (m_resumed == 0 && mgr->ProcessStory(this)) {
        m_storyBackground =
            UIMgr::GetInstance()->CreateConfigSprite("Story_SceneBG", CStoryMgr::GetInstance()->GetStoryBG().c_str());
        if (m_storyBackground) addChild(m_storyBackground);
        if (m_board->getBoardPicture()) addChild(m_board->getBoardPicture());
        return true;
    }
    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(GameLayer::initGame), kInitGameDelay);
    return true;
}

void GameLayer::OnStoryEnd() {
    if (m_storyEnded || m_frame) return;
    m_storyEnded = true;
    if (storyFirstCheck() != 0) {
        CUserSetting* settings = CUserSetting::GetInstance();
        settings->SetInt(kStoryGateSetting, CFightMgr::GetInstance()->GetGateFootPrint());
        settings->SaveFile();
    }
    if (m_board && m_board->getBoardPicture()) m_board->getBoardPicture()->removeFromParent();
    if (m_storyBackground) {
        m_storyBackground->removeFromParent();
        m_storyBackground = nullptr;
    }
    initGame(0);
}

void GameLayer::initGame(float) {
    if (m_frame || !m_board) return;
    m_frame = new HeroFrame(m_resumed);
    m_presenter = std::make_unique<FightScreenPresenter>(m_frame);
    m_frame->SetPresenter(m_presenter.get());
    m_board->setChessDelegate(m_frame);
    // The controller holds its background; only the parent changes.
    m_frame->GetBackground()->removeFromParentAndCleanup(false);
    addChild(m_frame->GetBackground(), kBackgroundZ);
    m_frame->AddMemberBack(this);
    if (m_board->getBoardPicture()) addChild(m_board->getBoardPicture());
    m_frame->AddMemberFront(this);
    // The hero pictures are served after the layer: a finger on a hero
    // reaches its tip first, and only a touch the layer leaves is a tap.
    if (engine::Menu* heroes = m_frame->GetHeroMenu()) heroes->setTouchPriority(getTouchPriority() + 1);
    createMenu();
    if (m_resumed) CFightMgr::GetInstance()->LoadFightValue();
    m_initialised = true;
    if (m_transitionFinished) StartGame();
}

void GameLayer::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    m_transitionFinished = true;
    if (m_initialised) StartGame();
}

void GameLayer::StartGame() {
    if (m_started || !m_frame) return;
    m_started = true;
    CFightMgr* mgr = CFightMgr::GetInstance();
    const float delay = m_frame->loadEnemy(m_resumed != 0);
    m_frame->loadHeros();
    if (m_resumed) {
        m_frame->UpdateEnemyInfo(0);
        m_frame->Presenter().UpdatePlayerInfo();
        m_frame->ReloadBuff();
        m_frame->startRoundGame(false);
        mgr->OperStart();
        m_frame->Presenter().PlayBGM();
        return;
    }
    mgr->LoadFightInfoWithHeroes(0, false);
    // Targets step in the order of their first action: the wait runs on a
    // node made after the controller's, so the group it builds in the same
    // frame is there when FightStart loads it.
    m_startNode = engine::Node::create();
    m_startNode->retain();
    addChild(m_startNode);
    m_startNode->runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(delay), engine::CallFunc::create([] { CFightMgr::GetInstance()->FightStart(); })));
}

void GameLayer::createMenu() {
    if (m_settingMenu || !m_frame) return;
    m_settingMenu = engine::Menu::create();
    m_settingMenu->retain();
    m_settingMenu->setTouchPriority(getTouchPriority() - 1);
    m_settingMenu->setPosition(engine::Point(0, 0));
    if (engine::MenuItem* item = UIMgr::GetInstance()->CreateConfigMenuItem(
            "Fight_Setting", this, ENGINE_MENU_SELECTOR(GameLayer::OnBtnSetting)))
        m_settingMenu->addChild(item);
    m_frame->GetBackground()->addChild(m_settingMenu);
}

void GameLayer::OnBtnSetting(engine::Object*) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->IsLoading() || mgr->IsSettingOpen()) return;
    if (m_frame && m_frame->Presenter().IsCutScenePlaying()) return;
    if (CFightSettingLayer* layer = CFightSettingLayer::create()) layer->MakeSureShowMe(false, false);
}

void GameLayer::OnOperBack() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->IsSettingOpen()) return;
    // Over a rebirth offer or a result screen a quit would report a give-up.
    qk::qkList* stack = qk::qkModuleDialog::getDialogStack();
    if (stack && stack->count() > 0) return;
    if (mgr->GetFightMode() == 1 && mgr->IsFighting()) CFightMgr::OnOperQuit();
}

bool GameLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!m_board || !m_frame) return true;
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (!mgr->GetMyStatus(kCanAct)) {
        TipBox(CStringMgr::Instance()->GetStr("STR_FIGHT_ACTION_DISABLE"), false);
        return true;
    }
    if (!m_frame->IsChessBoardEnabled()) return true;
    if (mgr->HandleTouchDown(touch)) return true;
    if (m_board->pickUpChess(touch)) return true;
    return m_frame->OnTouchBegan(touch);
}

void GameLayer::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_board && !CFightMgr::GetInstance()->HandleTouchDown(touch)) m_board->moveChess(touch);
}

void GameLayer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_board && !CFightMgr::GetInstance()->HandleTouchFinish(touch)) m_board->throwChess();
    if (m_frame) m_frame->HideSkillTip();
}

void GameLayer::ccTouchCancelled(engine::Touch* touch, engine::Event* event) { ccTouchEnded(touch, event); }

void GameLayer::onExit() {
    if (m_board) m_board->throwChess();
    QMyLayer::onExit();
}

void GameLayer::cleanup() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(GameLayer::initGame));
    if (m_startNode) m_startNode->stopAllActions();
    QMyLayer::cleanup();
}

}  // namespace kelvo
