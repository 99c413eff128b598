// The fight scene and its layer on the offscreen GL context: the scene in the
// factory table, the layer's nodes in drawing order, the start at the later
// of initGame and the entry transition (once), the story before a fresh
// fight, touches before the controller exists, and a layer torn down before
// its pending steps run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "fight/board/ZDNChess.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/GameScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Menu.h"
#include "engine/input/Touch.h"
#include "json/json.h"
#include "net/data/HeroStorageLib.h"
#include "shell/platform/UserSetting.h"
#include "shell/screens/SceneFactory.h"
#include "stubs/StubJournal.h"

using kelvo::CFightMgr;
using kelvo::GameLayer;

namespace {

const char* const kGate = R"({
  "monster_table":[{"monster_id":1,"monster_atk":5,"atk_interval":2,"start_round_of_atk":1,"monster_name":"a"}],
  "monster_list":[{"monster_ids":[1],"monster_hp":500,"monster_armor":0}]})";

Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class GameSceneTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[Fight_ChessMask]\nNodeType=1\nValue=pic/mask.png\nx=320\ny=300\n"
               "[Fight_Setting]\nNodeType=4\nValue=pic/setting.png\nx=600\ny=920\n"
               "[Fight_ActBG]\nNodeType=1\nValue=pic/act.png\nx=78\ny=100\n"
               "[Fight_RoundOver_PVE]\nNodeType=4\nValue=pic/round.png\nx=562\ny=100\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"pic/mask.png", 0, 0, 0},
                {"pic/setting.png", 200, 0, 200},
                {"pic/act.png", 0, 200, 0},
                {"pic/round.png", 200, 200, 0}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        kelvo::SetFightTraceSink(collect, &traces);
        mgr->Reset();
        for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
        mgr->SetFightMode(1);
        mgr->SetActMode(0);
        mgr->OnReceivePassInfo(parse(kGate));
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = 1;
        card->hero_id = 101;
        card->slot_id = 1;
        card->hp = 100;
        card->act = 10;
        game()->getHeroStorageLib()->setHeroInStorage("1", card);
        m_host = engine::Scene::create();
        runStable(m_host);
    }
    void TearDown() override {
        if (m_context) {
            if (m_host) m_host->removeAllChildren();
            step(0);
            mgr->Reset();
            for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side) = kelvo::FIGHT_INFO();
            kelvo::SetFightTraceSink(nullptr, nullptr);
        }
        ScreenTest::TearDown();
    }
    // A layer built and initialised, not yet on the stage.
    static GameLayer* made(int resumed) {
        auto* layer = new GameLayer(resumed);
        EXPECT_TRUE(layer->init());
        layer->autorelease();
        return layer;
    }
    static void collect(const char* text, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    CFightMgr* mgr = CFightMgr::GetInstance();
    engine::Scene* m_host = nullptr;
    std::vector<std::string> traces;
};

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

// Torn down at 0.05 s, before its pending initGame, and after the start with
// the wait before FightStart pending: nothing runs on the freed layer, and
// the manager no longer holds its board.
TEST_F(GameSceneTest, TearDownDropsThePendingSteps) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const float at : {0.05f, 0.15f}) {
        SCOPED_TRACE(at);
        GameLayer* layer = made(0);
        m_host->addChild(layer);
        step(at);
        EXPECT_EQ(at > 0.1f, layer->GetFrame() != nullptr);
        layer->removeFromParent();
        engine::AutoreleasePool::current().drain();
        step(2.0f);
        step(2.0f);
    }
}

}  // namespace
