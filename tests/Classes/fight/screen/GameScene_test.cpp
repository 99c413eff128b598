// The fight scene and its layer on the offscreen GL context: the scene in the
// factory table, the layer's nodes in drawing order, the start at the later
// of initGame and the entry transition (once), the story before a fresh
// fight, touches before the controller exists, and a layer torn down before
// its pending steps run.
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "Classes/fight/FightMgrFlowSupport.h"
#include "Classes/fight/FightValueSupport.h"
#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "shell/ui/CreateNode.h"
#include "fight/board/ZDNChess.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightSettingLayer.h"
#include "fight/screen/GameScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "shell/platform/UserSetting.h"
#include "shell/screens/SceneFactory.h"
#include "stubs/StubJournal.h"

using kelvo::CFightMgr;
using kelvo::GameLayer;

namespace {

class GameSceneTest : public fightscreen::FightScreenTest {};

TEST_F(GameSceneTest, SceneThirtyEightIsTheFightScene) {
    if (!m_context) GTEST_SKIP() << "no GL";
    EXPECT_STREQ("GameScene", kelvo::CMySceneFactory::GetSceneClassName(38));
    kelvo::QMyScene* scene = kelvo::CMySceneFactory::createScene(38);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(nullptr, dynamic_cast<kelvo::PlaceholderScene*>(scene));
    scene->setInitData(0);
    ASSERT_TRUE(scene->OnInit());
    EXPECT_EQ(4, scene->GetTopLayerMask());
    EXPECT_NE(nullptr, find<GameLayer>(scene));
}

// initGame runs 0.1 s after init and builds the screen: the background at z
// -2 hanging from the top centre, the monster area inside it, the hero menu
// at its foot, the board's picture, the settings menu served
// before the layer.
TEST_F(GameSceneTest, InitGameBuildsTheScreenAfterATenthOfASecond) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* layer = made(0);
    m_host->addChild(layer);
    step(0.05f);
    EXPECT_EQ(nullptr, layer->GetFrame());
    step(0.06f);
    kelvo::HeroFrame* frame = layer->GetFrame();
    ASSERT_NE(nullptr, frame);
    engine::Node* background = frame->GetBackground();
    EXPECT_EQ(layer, background->getParent());
    EXPECT_EQ(-2, background->getZOrder());
    EXPECT_FLOAT_EQ(0.5f, background->getAnchorPoint().x);
    EXPECT_FLOAT_EQ(1.0f, background->getAnchorPoint().y);
    EXPECT_FLOAT_EQ(320, background->getPosition().x);
    EXPECT_FLOAT_EQ(960, background->getPosition().y);
    const engine::Size size = background->getContentSize();
    EXPECT_EQ(background, frame->GetMonsterArea()->getParent());
    EXPECT_FLOAT_EQ(size.width * 0.5f, frame->GetMonsterArea()->getPosition().x);
    EXPECT_FLOAT_EQ(size.height * 0.4f, frame->GetMonsterArea()->getPosition().y);
    EXPECT_EQ(layer, frame->GetHeroMenu()->getParent());
    EXPECT_FLOAT_EQ(960 - size.height, frame->GetHeroMenu()->getPosition().y);
    ASSERT_NE(nullptr, layer->GetBoard());
    EXPECT_EQ(layer, layer->GetBoard()->getBoardPicture()->getParent());
    ASSERT_NE(nullptr, layer->GetSettingMenu());
    EXPECT_EQ(background, layer->GetSettingMenu()->getParent());
    EXPECT_EQ(layer->getTouchPriority() - 1, layer->GetSettingMenu()->getTouchPriority());
}

// The fight starts at the later of initGame and the entry transition, once.
TEST_F(GameSceneTest, StartsOnceAtTheLaterOfInitGameAndTheTransition) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const bool initFirst : {true, false}) {
        SCOPED_TRACE(initFirst ? "initGame first" : "transition first");
        mgr->SetPassTime(0);
        GameLayer* layer = made(0);
        if (initFirst) {
            layer->initGame(0);
            EXPECT_FALSE(layer->IsStarted());
            m_host->addChild(layer);
        } else {
            m_host->addChild(layer);
            EXPECT_FALSE(layer->IsStarted());
            step(0.11f);
        }
        EXPECT_TRUE(layer->IsStarted());
        ASSERT_NE(nullptr, layer->GetStartNode());
        engine::Node* start = layer->GetStartNode();
        layer->onEnterTransitionDidFinish();
        layer->StartGame();
        EXPECT_EQ(start, layer->GetStartNode());
        EXPECT_EQ(1u, start->numberOfRunningActions());
        layer->removeFromParent();
        step(0);
    }
}

// The wait before FightStart runs on a node stepped after the controller's
// background, so the group built on the same frame is there when event 3
// loads the enemy side from it.
TEST_F(GameSceneTest, TheFirstGroupStandsBeforeFightStartLoadsIt) {
    if (!m_context) GTEST_SKIP() << "no GL";
    fighttest::EventLog events;
    size_t monstersAtStart = 99;
    GameLayer* layer = made(0);
    events.onEvent = [&](int id, long) {
        if (id == 3) monstersAtStart = layer->GetFrame()->GetMonsters().size();
    };
    mgr->AddObserver(&events);
    m_host->addChild(layer);
    run(3);
    mgr->DelObserver(&events);
    EXPECT_EQ(1u, monstersAtStart);
    EXPECT_FLOAT_EQ(500, mgr->GetValue(1, 1, 1, 0));
}

// A fresh fight with a story waits for its end; a second end does nothing.
TEST_F(GameSceneTest, AStoryHoldsTheFightUntilItEnds) {
    if (!m_context) GTEST_SKIP() << "no GL";
    static int story = 0;
    stubs::setAnswer("CStoryMgr::GetStoryData", &story);
    mgr->SetGateFootPrint(10001);
    GameLayer* layer = made(0);
    m_host->addChild(layer);
    EXPECT_EQ(1u, journalOf({"StoryLayer::create 10001"}).size());
    step(0.2f);
    EXPECT_EQ(nullptr, layer->GetFrame());
    EXPECT_EQ(layer, layer->GetBoard()->getBoardPicture()->getParent());
    layer->OnStoryEnd();
    kelvo::HeroFrame* frame = layer->GetFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(10001, kelvo::CUserSetting::GetInstance()->GetInt(5));
    layer->OnStoryEnd();
    EXPECT_EQ(frame, layer->GetFrame());
    // The same gate again: its story was shown.
    stubs::resetJournal();
    stubs::setAnswer("CStoryMgr::GetStoryData", &story);
    GameLayer* again = made(0);
    EXPECT_TRUE(journalOf({"StoryLayer::create"}).empty());
    (void)again;
}

// A resumed fight never plays a story.
TEST_F(GameSceneTest, AResumedFightPlaysNoStory) {
    if (!m_context) GTEST_SKIP() << "no GL";
    static int story = 0;
    stubs::setAnswer("CStoryMgr::GetStoryData", &story);
    made(1);
    EXPECT_TRUE(journalOf({"CStoryMgr::GetStoryData", "StoryLayer::create"}).empty());
}

TEST_F(GameSceneTest, TouchesBeforeTheControllerAreSwallowed) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* layer = made(0);
    m_host->addChild(layer);
    engine::Touch touch;
    EXPECT_TRUE(layer->ccTouchBegan(&touch, nullptr));
    layer->ccTouchEnded(&touch, nullptr);
    EXPECT_EQ(nullptr, layer->GetFrame());
}

// Torn down at any point: nothing runs on the freed layer or controller, and
// the manager no longer holds the board (AddressSanitizer shows a miss).
TEST_F(GameSceneTest, TearDownDropsThePendingSteps) {
    if (!m_context) GTEST_SKIP() << "no GL";
    // Before initGame, after it, mid-entrance, as the first round starts and
    // well into the fight; then the manager's own timer runs on.
    for (const float at : {0.05f, 0.15f, 0.6f, 1.2f, 4.0f}) {
        SCOPED_TRACE(at);
        GameLayer* layer = made(0);
        m_host->addChild(layer);
        for (float t = 0; t < at; t += 1.0f / 60) step(1.0f / 60);
        EXPECT_EQ(at > 0.1f, layer->GetFrame() != nullptr);
        layer->removeFromParent();
        engine::AutoreleasePool::current().drain();
        for (int i = 0; i < 4 * 60; ++i) step(1.0f / 60);
    }
}

}  // namespace

namespace {

using fighttest::setFightValue;

class GameLayerRouting : public fightscreen::FightScreenTest {
protected:
    std::string texts() const override {
        return "STR_FIGHT_ACTION_DISABLE=Wait\nSTR_FIGHT_QUIT_MSG=Give up?\nSTR_FIGHT_QUIT_MSG_NORMAL=Give up?\n";
    }
    // A touch at a window point (touches count from the top left).
    static void place(engine::Touch& touch, const engine::Point& at) { touch.setTouchInfo(1, at.x, 960 - at.y); }
    // The dealt board at rest with steps to spend, the fight's own start held.
    GameLayer* playing() {
        GameLayer* layer = built();
        layer->GetStartNode()->stopAllActions();
        for (int i = 0; i < 120; ++i) step(1.0f / 60);
        layer->GetBoard()->SetMovingSteps(5);
        return layer;
    }
    static engine::Point cell(const kelvo::ChessBoard& board, int row, int column) {
        const engine::Point offset =
            board.getBoardPicture()->getPosition() - board.getBoardPicture()->getAnchorPointInPoints();
        return board.GetChessStdPos(row, column) + offset;
    }
};

// Began: the first hook that applies takes the touch; the board picks up a
// piece only when none before it did. Ended: the manager may keep the held
// piece, the tips go either way.
TEST_F(GameLayerRouting, EachHookTakesTheTouchInTurn) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* layer = playing();
    kelvo::HeroFrame* frame = layer->GetFrame();
    kelvo::ChessBoard* board = layer->GetBoard();
    tiptest::TipStage tips;
    const struct {
        const char* label;
        float canAct;
        bool masked, loading, onPiece;
        bool taken, picked;
        const char* tip;
    } rows[] = {
        {"may not act", 0, false, false, true, true, false, "Tip Wait"},
        {"board masked", 1, true, false, true, true, false, ""},
        {"manager loading", 1, false, true, true, true, false, ""},
        {"a piece", 1, false, false, true, true, true, ""},
        {"off the board", 1, false, false, false, false, false, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        tiptest::clear();
        board->throwChess();
        setFightValue(0, 10, 1, 0, r.canAct);
        frame->GetBoardMask()->setVisible(r.masked);
        if (r.loading)
            mgr->OnInitChessBoard(6, 7, board);
        else
            mgr->OperStart();
        engine::Touch touch;
        place(touch, r.onPiece ? cell(*board, 2, 3) : engine::Point(20, 950));
        EXPECT_EQ(r.taken, layer->ccTouchBegan(&touch, nullptr));
        EXPECT_EQ(r.picked, board->getCursor()->isActive());
        EXPECT_EQ(*r.tip ? std::vector<std::string>{r.tip} : std::vector<std::string>{}, tiptest::shown());
    }
    // Ended while the manager takes the touch: the piece stays in the finger,
    // the tips are hidden.
    frame->GetHeroSkillTip()->setVisible(true);
    engine::Touch touch;
    place(touch, cell(*board, 2, 3));
    ASSERT_TRUE(layer->ccTouchBegan(&touch, nullptr));
    ASSERT_TRUE(board->getCursor()->isActive());
    mgr->OnInitChessBoard(6, 7, board);
    layer->ccTouchEnded(&touch, nullptr);
    EXPECT_TRUE(board->getCursor()->isActive());
    EXPECT_FALSE(frame->GetHeroSkillTip()->isVisible());
    mgr->OperStart();
    layer->ccTouchCancelled(&touch, nullptr);
    EXPECT_FALSE(board->getCursor()->isActive());
}

// A piece held as the layer leaves the stage goes back.
TEST_F(GameLayerRouting, AHeldPieceGoesBackAsTheLayerLeaves) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* layer = playing();
    layer->retain();
    setFightValue(0, 10, 1, 0, 1);
    layer->GetFrame()->GetBoardMask()->setVisible(false);
    mgr->OperStart();
    engine::Touch touch;
    place(touch, cell(*layer->GetBoard(), 2, 3));
    ASSERT_TRUE(layer->ccTouchBegan(&touch, nullptr));
    ASSERT_TRUE(layer->GetBoard()->getCursor()->isActive());
    layer->removeFromParent();
    EXPECT_FALSE(layer->GetBoard()->getCursor()->isActive());
    layer->release();
}

// The back key gives the fight up only against monsters, while fighting,
// with no fight pop-up over the layer and the settings menu closed.
TEST_F(GameLayerRouting, TheBackKeyQuitsOnlyAnOpenFightAgainstMonsters) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* label;
        int mode, result;
        bool popUp, settingOpen, asks;
    } rows[] = {
        {"fighting monsters", 1, -1, false, false, true},
        {"over the result", 1, 0, false, false, false},
        {"PvP", 3, -1, false, false, false},
        {"a pop-up above", 1, -1, true, false, false},
        {"settings open", 1, -1, false, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        boxtest::closeAll();
        stubs::resetJournal();
        mgr->SetSettingStatus(r.settingOpen);
        mgr->SetFightMode(r.mode);
        engine::Node* scene = enter(38);
        mgr->SetFightResultType(r.result);
        GameLayer* layer = find<GameLayer>(scene);
        ASSERT_NE(nullptr, layer);
        kelvo::QMyLayer* popUp = nullptr;
        if (r.popUp) {
            popUp = kelvo::CreateNode<kelvo::QMyLayer>();
            popUp->open(true, false);
        }
        layer->OnOperBack();
        EXPECT_EQ(r.asks ? 1u : 0u, boxtest::boxes().size());
        if (popUp) popUp->close(true);
    }
    boxtest::closeAll();
    mgr->SetSettingStatus(false);
}

// The settings button opens the menu, but not while loading, while the menu
// is open, or twice from one open menu.
TEST_F(GameLayerRouting, TheSettingsButtonOpensTheMenuOnce) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* layer = built();
    layer->GetStartNode()->stopAllActions();
    // The first group's cut scene ignores the button while it plays.
    EXPECT_TRUE(layer->GetPresenter()->IsCutScenePlaying());
    layer->OnBtnSetting(nullptr);
    EXPECT_FALSE(mgr->IsSettingOpen());
    for (int i = 0; i < 120 && layer->GetPresenter()->IsCutScenePlaying(); ++i) step(1.0f / 60);
    const struct {
        const char* label;
        bool loading, open, opens;
    } rows[] = {
        {"loading", true, false, false},
        {"menu open", false, true, false},
        {"playing", false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        stubs::resetJournal();
        mgr->SetSettingStatus(r.open);
        if (r.loading)
            mgr->OnInitChessBoard(6, 7, layer->GetBoard());
        else
            mgr->OperStart();
        layer->OnBtnSetting(nullptr);
        kelvo::CFightSettingLayer* menu = find<kelvo::CFightSettingLayer>(director()->getRunningScene());
        EXPECT_EQ(r.opens, menu != nullptr);
        EXPECT_EQ(r.open || r.opens, mgr->IsSettingOpen());
        // The menu's status lasts as long as the menu.
        if (menu) {
            menu->close(true);
            step(0);
            EXPECT_FALSE(mgr->IsSettingOpen());
        }
        mgr->SetSettingStatus(false);
    }
}

// A resumed fight restores and goes on at once: no wait for FightStart, the
// player may act; a guide that forbids resuming deals afresh.
TEST_F(GameLayerRouting, AResumedFightGoesOnAtOnceUnlessTheGuideForbidsIt) {
    if (!m_context) GTEST_SKIP() << "no GL";
    GameLayer* resumed = built(1);
    EXPECT_TRUE(resumed->IsStarted());
    EXPECT_EQ(nullptr, resumed->GetStartNode());
    EXPECT_FALSE(mgr->IsLoading());
    resumed->removeFromParent();
    // A guide section for the gate, with a trigger round: it forbids resuming.
    const std::string gate = std::to_string(mgr->GetPassId());
    guidetest::Guide section(gate.c_str(), {{"FocusSkillTriggerRound", "3"}});
    GameLayer* guide = built(1);
    EXPECT_EQ(0, guide->GetResumed());
    EXPECT_NE(nullptr, guide->GetStartNode());
    EXPECT_TRUE(mgr->IsLoading());
}

}  // namespace
