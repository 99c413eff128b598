// The area map on the offscreen GL context at 640 x 960: the points' pictures
// by state (probed in their colours), stars only on open points, the dotted
// path to a newly current point drawing itself dot by dot, no dots towards a
// locked point or along an absurd path, taps locked during the unlock, a
// locked point's tap that sends nothing, and the dialog closed by its own
// touch once (under AddressSanitizer, a layer freed in its own callback).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/world/WorldTestSupport.h"
#include "engine/input/MenuItem.h"
#include "net/data/SceneData.h"
#include "stubs/StubJournal.h"
#include "world/AreaLayer.h"
#include "world/DungeonInfoMgr.h"
#include "world/WorldScrollLayer.h"

namespace {

using kelvo::AreaLayer;
using screentest::Lines;
using worldtest::near;

// Area 1: point 101 at (100, 300) with gates 1001 and 1002, point 102 at
// (400, 300) with 1003, point 103 at (400, 600) with 1004. The last path
// is given control points; the first is a straight 300-point line.
constexpr const char* kScene = R"({"1":{"sub_scene":{"1":{"scene_id":1,"sub_scene":{
  "101":{"scene_id":101,"scene_coordinate":"100:300","sub_scene":{
     "1001":{"pass_id":1001},"1002":{"pass_id":1002}}},
  "102":{"scene_id":102,"scene_coordinate":"400:300","way_pos":"0:50:0:-50","sub_scene":{"1003":{"pass_id":1003}}},
  "103":{"scene_id":103,"scene_coordinate":"400:600","sub_scene":{"1004":{"pass_id":1004}}}}},
  "2":{"scene_id":2,"sub_scene":{
  "201":{"scene_id":201,"scene_coordinate":"100:100","sub_scene":{"2001":{"pass_id":2001}}},
  "202":{"scene_id":202,"scene_coordinate":"4500:100","sub_scene":{"2002":{"pass_id":2002}}}}}}}})";

constexpr uint32_t kGray = 0x808080FF, kYellow = 0xE0D020FF, kGreen = 0x20C040FF, kStar = 0xF04010FF;

class AreaLayerTest : public worldtest::WorldScreenTest {
protected:
    std::string layout() const override { return "[Assess_Progress]\nNodeType=2\nx=0\ny=0\n"; }
    std::vector<Picture> pictures() const override {
        return {{"point_gray.png", 0x80, 0x80, 0x80, 40, 40},  {"point_yerrow.png", 0xE0, 0xD0, 0x20, 40, 40},
                {"point_green.png", 0x20, 0xC0, 0x40, 40, 40}, {"assess1.png", 0xF0, 0x40, 0x10, 20, 20},
                {"level_bg.png", 0x30, 0x30, 0xA0, 20, 20},    {"way.png", 0xFF, 0xFF, 0xFF, 4, 4}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
        game()->setWorldSceneId(1);
        game()->setPassMax(2000);
        navtest::start({17});
        step(0);
        step(0);
    }
    void TearDown() override {
        if (m_context) {
            kelvo::DungeonInfoMgr::GetInstance()->clearGateLayer();
            kelvo::DungeonInfoMgr::GetInstance()->clearGateInfo();
        }
        ScreenTest::TearDown();
    }
    // The area map opened over the running scene, as the world map opens it.
    AreaLayer* openArea(int current) {
        game()->setCurPassId(current);
        AreaLayer* area = AreaLayer::create();
        area->loadAllconfig();
        area->open(true, false);
        step(0);
        return area;
    }
    static int stateOf(AreaLayer* area, int index) { return area->getWay(index)->state; }
    // The clock stepped in frames of 10 ms up to a total since the start.
    void runUntil(float total) {
        while (m_elapsed + 0.005f < total) {
            step(0.01f);
            m_elapsed += 0.01f;
        }
    }
    float m_elapsed = 0;
    void pressItem(AreaLayer* area, int index) { area->pressButton(area->getItems().at(static_cast<size_t>(index))); }
};

TEST_F(AreaLayerTest, PointsShowTheirStateAndStarsOnlyWhenOpen) {
    if (!m_context) return;
    game()->saveAssess(1001, 3);
    game()->saveAssess(1002, 2);
    game()->saveAssess(1004, 3);
    struct Case {
        int current;
        int states[3];
        uint32_t colours[3];
    };
    const Case cases[] = {
        {1000, {2, 1, 1}, {kYellow, kGray, kGray}},
        {1002, {3, 2, 1}, {kGreen, kYellow, kGray}},
        {1003, {3, 3, 2}, {kGreen, kGreen, kYellow}},
        {2000, {3, 3, 3}, {kGreen, kGreen, kGreen}},  // the highest pass: all passed
    };
    const engine::Point at[3] = {{100, 300}, {400, 300}, {400, 600}};
    for (const Case& c : cases) {
        AreaLayer* area = openArea(c.current);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.states[i], stateOf(area, i)) << c.current << " point " << i;
            EXPECT_TRUE(near(probe(scene(), at[i].x, at[i].y), c.colours[i]))
                << c.current << " point " << i << std::hex << " " << probe(scene(), at[i].x, at[i].y);
        }
        // The star at the point + (-50, +50) once it is open with stars
        // earned: none on 102 (no stars), none on a locked 103 (stars stored).
        const bool earned[3] = {true, false, true};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.states[i] != 1 && earned[i], near(probe(scene(), at[i].x - 50, at[i].y + 50), kStar))
                << c.current << " point " << i;
        area->close(true);
        step(0);
    }
}

TEST_F(AreaLayerTest, ThePathToANewlyCurrentPointDrawsItselfDotByDot) {
    if (!m_context) return;
    AreaLayer* area = openArea(1002);  // 102 just became current
    ASSERT_TRUE(area->getWay(1)->newlyOpened);
    // 300 points at a dot every 20: t = k / 15 while t < 0.9, 13 dots. Both
    // controls sit on their end points: x = 100 + 300 (3t^2 - 2t^3).
    const std::vector<engine::Node*>& dots = area->getDots(0);
    ASSERT_EQ(13u, dots.size());
    for (size_t k = 0; k < dots.size(); ++k) {
        const float t = static_cast<float>(k + 1) / 15;
        EXPECT_NEAR(100 + 300 * (3 * t * t - 2 * t * t * t), dots[k]->getPositionX(), 0.01) << k;
        EXPECT_FLOAT_EQ(300, dots[k]->getPositionY());
    }
    EXPECT_TRUE(area->getDots(1).empty()) << "towards the locked point 103";
    EXPECT_TRUE(area->getDots(2).empty()) << "the last point has no path";
    // Dot k shows after (t + 1) x 0.5 s: the first at 0.533 s, the last at 0.933 s.
    auto shown = [&] {
        int n = 0;
        for (engine::Node* dot : dots) n += dot->isVisible();
        return n;
    };
    const std::pair<float, int> timeline[] = {{0.52f, 0}, {0.55f, 1}, {0.92f, 12}, {0.95f, 13}};
    for (const auto& [at, count] : timeline) {
        runUntil(at);
        EXPECT_EQ(count, shown()) << "at " << at << " s";
    }
    area->close(true);
    step(0);
    // The path to a passed point shows its dots at once.
    AreaLayer* again = openArea(1003);
    ASSERT_FALSE(again->getDots(0).empty());
    for (engine::Node* dot : again->getDots(0)) EXPECT_TRUE(dot->isVisible());
}

TEST_F(AreaLayerTest, APathLongerThanTheLimitDrawsNoDots) {
    if (!m_context) return;
    game()->setWorldSceneId(2);
    AreaLayer* area = openArea(2001);  // 201 to 202: 4,400 points
    EXPECT_EQ(2, stateOf(area, 1));
    EXPECT_TRUE(area->getDots(0).empty());
}

TEST_F(AreaLayerTest, TapsWaitForTheUnlockAndLockedPointsSendNothing) {
    if (!m_context) return;
    senttest::RecordSends sends;
    AreaLayer* area = openArea(1002);
    EXPECT_FALSE(area->tapsEnabled()) << "the unlock of point 102 runs";
    pressItem(area, 1);
    EXPECT_EQ(0, game()->getAreaSceneId()) << "a tap during the unlock does nothing";
    runUntil(1.47f);
    EXPECT_FALSE(area->tapsEnabled());
    runUntil(1.53f);
    EXPECT_TRUE(area->tapsEnabled()) << "0.8 s and 0.7 s later";

    stubs::resetJournal();
    pressItem(area, 2);  // locked
    EXPECT_EQ(2, game()->getDifferentGate());
    EXPECT_EQ(103, game()->getAreaSceneId());
    EXPECT_EQ(Lines{}, journalOf({"send "}));
    pressItem(area, 1);
    EXPECT_EQ(102, game()->getAreaSceneId());
    const Lines sent = journalOf({"send "});
    ASSERT_EQ(1u, sent.size());
    EXPECT_NE(std::string::npos, sent[0].find("\"pass_id\":\"1003\"")) << sent[0];
}

TEST_F(AreaLayerTest, ItsOwnTouchClosesItOnce) {
    if (!m_context) return;
    kelvo::WorldScrollLayer* world = kelvo::WorldScrollLayer::create();
    scene()->addChild(world);
    AreaLayer* area = AreaLayer::create();
    area->SetMyWorldLayer(world);
    area->loadAllconfig();
    area->open(true, false);
    step(0);
    game()->setStorageState(3);
    // An empty place: the layer itself claims the touch and returns.
    tap(600, 100);
    step(0);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(16, game()->getStorageState());
    EXPECT_EQ(nullptr, find<AreaLayer>(scene())) << "closed";
    area = AreaLayer::create();
    area->retain();
    area->SetMyWorldLayer(world);
    area->open(true, false);
    step(0);
    game()->setStorageState(3);
    area->OnOperBack();
    EXPECT_EQ(16, game()->getStorageState());
    game()->setStorageState(3);
    area->ReturnWorld(nullptr);
    EXPECT_EQ(3, game()->getStorageState()) << "a second return does nothing";
    area->release();
}

TEST_F(AreaLayerTest, AreasOneHundredThreeAndSixOfferTheirQuestionnaires) {
    if (!m_context) return;
    struct Case {
        int area;
        int answered;  // the questionnaire flag set, -1 none
        bool prop;
        Lines lines;
    };
    const Case cases[] = {
        {103, 0, false, {"SignMgr::setQuestType 0"}},
        {103, -1, false, {}},
        {106, 3, false, {"SignMgr::setQuestType 3", "QuestionnaireLayer::create"}},
        {104, 3, false, {}},
        {104, 6, true, {"SignMgr::setQuestType 6"}},
        {104, 6, false, {}},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 7; ++n) game()->setServerQuestionnaire(n, n == c.answered);
        stubs::resetJournal();
        stubs::setAnswer("SignMgr::getQuestProp", static_cast<long long>(c.prop));
        game()->setWorldSceneId(c.area);
        AreaLayer* area = openArea(1000);
        EXPECT_EQ(c.lines, journalOf({"SignMgr::setQuestType", "QuestionnaireLayer::"})) << c.area << " " << c.answered;
        EXPECT_FALSE(game()->getInMainMap());
        area->close(true);
        step(0);
        EXPECT_TRUE(game()->getInMainMap());
    }
}

TEST_F(AreaLayerTest, ATouchOnAPointReachesItsButtonBeforeTheLayer) {
    if (!m_context) return;
    AreaLayer* area = openArea(1003);  // 103 current; 101 and 102 passed
    runUntil(1.6f);
    ASSERT_TRUE(area->tapsEnabled());
    game()->setStorageState(3);
    // The menu (-132) is served before the layer (-131): a point, not a return.
    tap(400, 300);
    EXPECT_EQ(102, game()->getAreaSceneId());
    EXPECT_EQ(3, game()->getStorageState());
    EXPECT_NE(nullptr, find<AreaLayer>(scene()));
}

}  // namespace
