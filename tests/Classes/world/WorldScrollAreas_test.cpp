// The world map's areas on the offscreen GL context at 640 x 960: passed and
// current markers in their colours, a locked area shown only by its cloud,
// the zoom into an area at (900, 400) on page 1 and the area map it opens,
// the way back out, a 6-point drag that opens nothing, the balloon by pass
// id and its tap to scene 54, and the re-entry after a fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/world/WorldTestSupport.h"
#include "base/qkAvlTree.h"
#include "base/qkIntent.h"
#include "engine/base/VisualRandom.h"
#include "engine/input/MenuItem.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "net/data/IntegerObject.h"
#include "net/data/SceneData.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/PlayerInfo.h"
#include "stubs/StubJournal.h"
#include "world/AreaLayer.h"
#include "world/DungeonInfoMgr.h"
#include "world/WorldRecords.h"
#include "world/WorldScene.h"
#include "world/WorldBossMgr.h"
#include "world/WorldScrollLayer.h"

namespace {

using kelvo::WorldScrollLayer;
using screentest::Lines;
using worldtest::near;

// Areas 1 (passed) at (700, 300), 2 (current, the next gate 1002) at
// (900, 400) and 3 (locked, a cloud) at (1100, 600), in world coordinates:
// page 1 shows x 640 to 1280.
constexpr const char* kScene = R"({"1":{"sub_scene":{
  "1":{"scene_id":1,"pre_scene_id":1,"scene_coordinate":"700:300","icon_coordinate":"700:300",
       "scene_range":"100:100:0.5:0.5","scale":2,
       "sub_scene":{"11":{"scene_id":11,"sub_scene":{"1001":{"pass_id":1001,"pass_condition":"1|0"}}}}},
  "2":{"scene_id":2,"pre_scene_id":1,"scene_coordinate":"900:400","icon_coordinate":"900:400",
       "scene_range":"100:100:0.5:0.5","scale":2,"clouds":"cloud_3.png","clouds_coordinate":"900:400","clouds_fly":1,
       "sub_scene":{"21":{"scene_id":21,"sub_scene":{"1002":{"pass_id":1002,"pass_condition":"1|0"}}}}},
  "3":{"scene_id":3,"pre_scene_id":1,"scene_coordinate":"1100:600","icon_coordinate":"1100:600",
       "scene_range":"100:100:0.5:0.5","scale":2,"clouds":"cloud_3.png","clouds_coordinate":"1100:600",
       "sub_scene":{"31":{"scene_id":31,"sub_scene":{"1003":{"pass_id":1003,"pass_condition":"1|0"}}}}}}}})";

// The marker and cloud colours as RGBA with full alpha, built from the same red, green and blue
// that pictures() gives those four files. One probed pixel therefore tells which picture is drawn
// there, and a change on one side has to be made on the other too.
constexpr uint32_t kPassed = 0x30A050FF, kCurrent = 0xD0B020FF, kLocked = 0x605060FF, kCloud = 0xE0E0F0FF;

// Builds a small known map and drives it by touches and hand-stepped time. The map takes its page,
// markers and clouds from the game's state when it is built, so a test changes pass id, page, tree
// or stub answers first and calls onStage() after. Without a GL context SetUp stops early, and the
// tests return at once on the same check of m_context.
class WorldScrollAreasTest : public worldtest::WorldScreenTest {
protected:
    // The star space lies at (100, 150), where its test taps. The boss flag's (30, 30) is the
    // middle of the 60 x 60 balloon picture, so a visible flag covers the very point at which the
    // balloon is probed.
    std::string layout() const override {
        return "[ballon_Actor]\nNodeType=11\nframe=balloon.png\n"
               "[WorldBoss_Flag]\nNodeType=1\nValue=boss_flag.png\nx=30\ny=30\n"
               "[starSpace_Actor]\nNodeType=11\nframe=balloon.png\nx=100\ny=150\n";
    }
    // Flat pictures, no two of the same colour, so that a colour found on the screen names its
    // file. The sizes matter as well: the 80 x 80 cloud covers a 60 x 60 marker completely when
    // both are centred on the same point.
    std::vector<Picture> pictures() const override {
        return {{"MnameBGL2.png", 0x30, 0xA0, 0x50, 60, 60},
                {"MnameBGL1.png", 0xD0, 0xB0, 0x20, 60, 60},
                {"MnameBG2.png", 0x60, 0x50, 0x60, 60, 60},
                {"cloud_3.png", 0xE0, 0xE0, 0xF0, 80, 80},
                {"balloon.png", 0xF0, 0x20, 0x90, 60, 60},
                {"boss_flag.png", 0x10, 0x20, 0xF0, 20, 20},
                {"particle_system/cloud_particle.png", 0xFF, 0xFF, 0xFF, 4, 4}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        // Balloon places in world coordinates, one page width apart: 1000 - 640 and 1640 - 1280
        // are both 360, so the balloon stands at the same spot of the screen on page 1 and on page
        // 2.
        shelltest::putFile(m_folders.resources(), "ini/GuidePos.ini",
                           "[BalloonMapPos1]\nx=1000\ny=700\n[BalloonMapPos2]\nx=1640\ny=700\n");
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("balloon.png");
        ASSERT_NE(nullptr, texture);
        // The balloon's layout entries name a frame, not a file, so the loaded texture is also
        // registered as a sprite frame under the same name, covering the whole 60 x 60 picture.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 60, 60)), "balloon.png");
        shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
        // With 1001 as the current pass id the next gate is 1002. That makes area 1 passed, area 2
        // current and area 3, which holds 1003, locked.
        game()->setCurPassId(1001);
        game()->setPassMax(2000);
        game()->setMaxBagNum(100);
        // The map opens on this page, so it has to be set before onStage(). Page 1 puts the map at
        // x = -640, and a world point such as (900, 400) shows at (260, 400).
        game()->SetWorldPage(1);
        navtest::start({17});
        step(0);
        step(0);
    }
    void TearDown() override {
        // The sprite frame cache is shared by the whole process, so the balloon's frame is taken
        // out before the next test registers its own. The check mirrors SetUp, which adds no frame
        // without a context.
        if (m_context) engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ScreenTest::TearDown();
    }
    // Creates a map from the state as it stands now, puts it on the running scene and draws one
    // frame with no time passing. The scene owns the layer: after removeFromParent() the pointer
    // must not be used unless the test has retained it. Tests that build several maps remove the
    // old one first, or its pictures would still be probed.
    WorldScrollLayer* onStage() {
        WorldScrollLayer* layer = WorldScrollLayer::create();
        director()->getRunningScene()->addChild(layer);
        step(0);
        return layer;
    }
    // The next gate 1002 opens a new page, its cloud not yet placed.
    bool newPageAhead() {
        // Two things make the cloud wait: the next gate's condition_flag, and a run cloud number
        // that is not yet that gate's id. Here it is 1001 against 1002. Building the map moves the
        // number to 1002, so the call has to come before onStage(). False means the tree has no
        // such gate.
        auto* next = dynamic_cast<kelvo::passIdConfig*>(game()->getSceneData()->getPassIdTree()->searchObject("1002"));
        if (!next) return false;
        next->condition_flag = true;
        game()->setRunCloudNum(1001);
        return true;
    }
    // Steps in frames of 10 ms until the summed time reaches the wanted one. Rounding in the float
    // sum can add a frame, and an action may start a frame late, so the tests run a little past an
    // end (0.31 for a move of 0.3 s) and allow some tolerance in between.
    void runFor(float seconds) {
        for (float t = 0; t < seconds; t += 0.01f) step(0.01f);
    }
    // Design points (y from the bottom) through the view's touch.
    void touch(engine::TouchPhase phase, float x, float y) {
        // The view takes a tenth of the design size and counts y from the top. Design point (260,
        // 400) becomes (26, 56): 260 / 10 and (960 - 400) / 10. Finger id 1 is used throughout, so
        // a Moved or Ended continues the last Began.
        director()->getOpenGLView()->injectTouch(1, x / 10, (960 - y) / 10, phase);
    }
    // Down and up at the same point with no Moved between, then one frame of zero time. What the
    // tap sets off has started by then, but none of its running time has passed.
    void tapAt(float x, float y) {
        touch(engine::TouchPhase::Began, x, y);
        touch(engine::TouchPhase::Ended, x, y);
        step(0);
    }
};

TEST_F(WorldScrollAreasTest, MarkersByStateAndALockedAreaOnlyByItsCloud) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    ASSERT_EQ(1, layer->getPage());
    struct Probe {
        float x, y;
        uint32_t colour;
        const char* what;
    };
    // World x less the 640 of page 1: 700, 900 and 1100 become 60, 260 and 460. The heights stay
    // as they are, since the map lies at y = 0.
    const Probe probes[] = {{60, 300, kPassed, "passed area 1"},
                            {260, 400, kCurrent, "current area 2"},
                            {460, 600, kCloud, "locked area 3: its cloud, no marker"}};
    for (const Probe& p : probes)
        EXPECT_TRUE(near(probe(scene(), p.x, p.y), p.colour)) << p.what << std::hex << " " << probe(scene(), p.x, p.y);
    // The locked marker is nowhere, not even under the cloud's edge.
    for (engine::Node* node : all(scene())) {
        // Looks at the pixel 5 points in from the lower left corner of each sprite. The cloud is
        // drawn over the middle of its area, so a marker left beneath it would more likely give
        // itself away near a corner.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            const engine::Point at = sprite->convertToWorldSpace(engine::Point(0, 0));
            EXPECT_FALSE(near(probe(scene(), at.x + 5, at.y + 5), kLocked));
        }
    }
    // Area 2 names a cloud in the tree as well, but without newPageAhead() it is not built. The
    // one cloud here is that of the locked area 3.
    ASSERT_EQ(1u, layer->getClouds().size());
    // The cloud drifts, never further than 10 from its place.
    for (int i = 0; i < 8; ++i) {
        // Eight samples 0.75 s apart follow the drift over 6 s. The distance is taken from the
        // cloud's place in the tree, (1100, 600), not from the sample before, so slow creeping
        // away would show too. The extra 0.01 is for float rounding.
        runFor(0.75f);
        const engine::Point at = layer->getClouds()[0]->cloud->getPosition();
        EXPECT_LE(at.getDistance(engine::Point(1100, 600)), 10.01f) << i;
    }
}

TEST_F(WorldScrollAreasTest, TappingAnAreaZoomsIntoItAndOpensItsMap) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    tapAt(260, 400);
    EXPECT_TRUE(layer->isAreaOpen()) << "map touches are ignored from the tap on";
    // Offset = centre - (900 - 640, 400) = (60, 80); the map moves to
    // (60 - 640, 80) in 0.3 s.
    runFor(0.31f);
    // The map's anchor is moved to the area and its position to the screen's centre (320, 480),
    // which is where the first move has brought the area. The zoom then grows around the area
    // instead of around the map's corner.
    EXPECT_NEAR(320, layer->getworldSprite()->getPositionX(), 0.01) << "then anchored at the area, at the centre";
    EXPECT_NEAR(480, layer->getworldSprite()->getPositionY(), 0.01);
    EXPECT_EQ(nullptr, layer->getArea());
    // 0.31 + 0.42 = 0.73 s since the tap, just past the 0.3 s move and the 0.4 s zoom. The area
    // map is made at the end of the zoom, which is why it was still null above.
    runFor(0.42f);
    ASSERT_NE(nullptr, layer->getArea());
    EXPECT_FLOAT_EQ(2, layer->getworldSprite()->getScale());
    EXPECT_EQ(2, game()->getWorldSceneId());
    // The record keeps what is needed to undo the zoom or to enter the area again after a fight:
    // the area's tag, the page, the offset of the move and the map's place before it, here x =
    // -640.
    kelvo::AreaPosRecord* record = game()->getAreaPosRecord();
    EXPECT_EQ(2, record->tag);
    EXPECT_EQ(1, record->page);
    EXPECT_FLOAT_EQ(60, record->offset.x);
    EXPECT_FLOAT_EQ(80, record->offset.y);
    EXPECT_FLOAT_EQ(-640, record->worldPos.x);
    // Back out: 0.4 s scale, 0.5 s move, then the map as it was.
    layer->getArea()->ReturnWorld(nullptr);
    step(0);
    // Objects let go during the frame may still be held by the autorelease pool. Draining it
    // finishes the area map's removal before the way back is timed.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(nullptr, layer->getArea());
    // The two steps back take 0.4 + 0.5 = 0.9 s, and 0.05 s more lets the last callback run. Only
    // then do the map's open and zoomed states fall back.
    runFor(0.95f);
    EXPECT_FALSE(layer->isAreaOpen());
    EXPECT_FALSE(layer->isZoomed());
    EXPECT_FLOAT_EQ(1, layer->getworldSprite()->getScale());
    EXPECT_FLOAT_EQ(-640, layer->getworldSprite()->getPositionX());
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCurrent));
}

TEST_F(WorldScrollAreasTest, TheMoveBeforeTheZoomReachesTheOffset) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    tapAt(260, 400);
    // Half way through the 0.3 s move towards (-580, 80): (-610, 40), give
    // or take a 10 ms frame.
    runFor(0.15f);
    // The move covers 60 points across and 80 up in 30 frames, so one frame is worth 2 and about
    // 2.7 points. The tolerances of 2.5 and 3 allow for one frame and no more.
    EXPECT_NEAR(-610, layer->getworldSprite()->getPositionX(), 2.5);
    EXPECT_NEAR(40, layer->getworldSprite()->getPositionY(), 3);
    EXPECT_FLOAT_EQ(1, layer->getworldSprite()->getScale()) << "no zoom before the move ends";
}

TEST_F(WorldScrollAreasTest, ASixPointDragOverAnAreaOpensNothing) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    touch(engine::TouchPhase::Began, 260, 400);
    // Six points are enough to make the touch a drag, so its end opens no area although the finger
    // is still on the marker. They are too few to turn the page, and the map goes back to -640.
    touch(engine::TouchPhase::Moved, 266, 400);
    touch(engine::TouchPhase::Ended, 266, 400);
    runFor(1.0f);
    EXPECT_FALSE(layer->isAreaOpen());
    EXPECT_EQ(nullptr, layer->getArea());
    EXPECT_FLOAT_EQ(-640, layer->getworldSprite()->getPositionX()) << "snapped back";
    // A locked area's tap does nothing either.
    tapAt(460, 600);
    runFor(1.0f);
    EXPECT_EQ(nullptr, layer->getArea());
    EXPECT_FALSE(layer->isAreaOpen());
}

TEST_F(WorldScrollAreasTest, TheBalloonFromPassFortyLeadsToTheGiftMap) {
    if (!m_context) return;
    // The balloon at BalloonMapPos1 (1000, 700): (360, 700) on page 1.
    struct Case {
        int pass;
        bool shown;
    };
    // The case that shows the balloon comes last because its tap leaves scene 17, and the others
    // need that scene as their start. 39 lies just below the first pass id with a balloon, while
    // 10005 shows that a higher id does not always have one.
    for (const Case& c : {Case{39, false}, Case{10005, false}, Case{40, true}}) {
        game()->setCurPassId(c.pass);
        WorldScrollLayer* layer = onStage();
        EXPECT_EQ(c.shown, layer->getBalloonSprite()->isVisible()) << c.pass;
        EXPECT_EQ(c.shown, near(probe(scene(), 360, 700), 0xF02090FF)) << c.pass;
        tapAt(360, 700);
        runFor(0.6f);
        EXPECT_EQ(c.shown ? 54 : 17, kelvo::UIMgr::GetInstance()->GetCurrentSceneType()) << c.pass;
        // A map whose balloon stayed hidden is removed, so that the next case does not probe or
        // tap two maps lying over each other.
        if (!c.shown) layer->removeFromParent();
    }
}

TEST_F(WorldScrollAreasTest, BackFromAFightReentersTheRecordedArea) {
    if (!m_context) return;
    kelvo::AreaPosRecord* record = game()->getAreaPosRecord();
    record->page = 1;
    record->offset = engine::Point(60, 80);
    record->worldPos = engine::Point(-640, 0);
    // No area of the recorded tag: a plain entry.
    record->tag = 99;
    game()->setGameBackToArea(true);
    WorldScrollLayer* plain = onStage();
    EXPECT_FALSE(plain->isAreaOpen());
    EXPECT_FALSE(plain->isZoomed());
    plain->removeFromParent();
    record->tag = 2;
    WorldScrollLayer* layer = onStage();
    // No time has run, only one frame of zero length. The return puts the map straight into its
    // zoomed state and opens the area without playing the move and the zoom.
    EXPECT_TRUE(layer->isAreaOpen());
    EXPECT_TRUE(layer->isZoomed());
    ASSERT_NE(nullptr, layer->getArea());
    EXPECT_FLOAT_EQ(2, layer->getworldSprite()->getScale());
    EXPECT_EQ(2, game()->getWorldSceneId());
    // Leaving the zoom is what uses up the return flag. If it stayed set, the next map built would
    // enter the area again.
    layer->backToUnScale();
    EXPECT_FALSE(game()->getGameBackToArea());
}

TEST_F(WorldScrollAreasTest, TheCloudOfANewPageAreaFliesOffOnceWhenTheRewardIsConfirmed) {
    if (!m_context) return;
    // The next gate 1002 opens a new page: its area's cloud waits once.
    ASSERT_TRUE(newPageAhead());
    WorldScrollLayer* layer = onStage();
    // Building the map has already noted gate 1002 as served, before the cloud has flown. That
    // number is what keeps the cloud away from the second map further down.
    EXPECT_EQ(1002, game()->getRunCloudNum());
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCloud)) << "the cloud over the current area";
    layer->runCloudAction();
    runFor(1.02f);
    // Faded out while flying (-200, 20): the marker shows again.
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCurrent)) << std::hex << probe(scene(), 260, 400);
    layer->removeFromParent();
    // Built again for the same gate: no cloud waits.
    onStage();
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCurrent));
    EXPECT_EQ(1002, game()->getRunCloudNum());
}

TEST_F(WorldScrollAreasTest, EnteringOffersTheHoningOrThePvpQuestionnaire) {
    if (!m_context) return;
    // hone and pvp are the stubs' answers, answered is the number of the one server flag that is
    // on, and lines is the journal expected. Type 4 needs hone and type 5 needs pvp: with hone
    // alone and flag 5 on, nothing is offered.
    struct Case {
        bool hone, pvp;
        int answered;
        Lines lines;
    };
    const Case cases[] = {
        {true, false, 4, {"SignMgr::setQuestType 4"}},
        {true, false, 5, {}},
        {false, false, 7, {}},  // type 7 is never offered
        {true, true, 5, {"SignMgr::setQuestType 5"}},
        {false, true, 4, {}},
    };
    for (const Case& c : cases) {
        // All seven flags, 0 to 6, are written for each case, so none is left on from the case
        // before. For 7 no index matches and all of them are off.
        for (int n = 0; n < 7; ++n) game()->setServerQuestionnaire(n, n == c.answered);
        stubs::resetJournal();
        stubs::setAnswer("SignMgr::getQuestHone", static_cast<long long>(c.hone));
        stubs::setAnswer("SignMgr::getQuestPvp", static_cast<long long>(c.pvp));
        WorldScrollLayer* layer = onStage();
        EXPECT_EQ(c.lines, journalOf({"SignMgr::setQuestType"})) << c.hone << c.pvp << c.answered;
        layer->removeFromParent();
    }
}

TEST_F(WorldScrollAreasTest, TheWorldBossFlagFollowsTheBossStage) {
    if (!m_context) return;
    game()->setCurPassId(40);
    // Stage 3 shows the flag on the balloon, and pass id 40 is there to make the balloon itself
    // visible. The answer must be set before the map is built, since no notice is sent for this
    // first state.
    stubs::setAnswer("WorldBossMgr::GetStageStatus", 3LL);
    WorldScrollLayer* layer = onStage();
    // The flag at (30, 30) of the balloon's animation: (360, 700) on page 1.
    EXPECT_TRUE(near(probe(scene(), 360, 700), 0x1020F0FF)) << std::hex << probe(scene(), 360, 700);
    stubs::setAnswer("WorldBossMgr::GetStageStatus", 2LL);
    // The changed answer reaches the map through the notice, on which it asks for the stage again
    // and hides the flag at stage 2.
    kelvo::WorldBossMgr::GetInstance()->NotifyObserver(WorldScrollLayer::kWorldBossNotice, 0);
    EXPECT_TRUE(near(probe(scene(), 360, 700), 0xF02090FF)) << "only the balloon";
    layer->removeFromParent();
    // The pool may hold the last reference to the removed map. Draining it first makes sure that
    // the notice below is sent after the map is gone; the test passes if that call does not reach
    // a dead observer.
    engine::AutoreleasePool::current().drain();
    // A freed map hears nothing.
    kelvo::WorldBossMgr::GetInstance()->NotifyObserver(WorldScrollLayer::kWorldBossNotice, 0);
}

TEST_F(WorldScrollAreasTest, TheBalloonJumpsToItsPageInTimeOfTheDistance) {
    if (!m_context) return;
    game()->setCurPassId(40);
    // Gate 41 on page 2: pages 1 and 2 open.
    kelvo::passIdConfig* next = kelvo::passIdConfig::create();
    // Pages count from 0, so a highest page of 2 gives three open pages. The entry is stored under
    // "41" because that is the gate following the current pass id 40.
    next->condition_number = 2;
    game()->getSceneData()->getPassIdTree()->setObject("41", next);
    WorldScrollLayer* layer = onStage();
    ASSERT_EQ(3, layer->getOpenPages());
    // A swipe of 200 points to the left, at a height where no area is touched, turns one page
    // forward.
    touch(engine::TouchPhase::Began, 400, 480);
    touch(engine::TouchPhase::Moved, 300, 480);
    touch(engine::TouchPhase::Ended, 200, 480);
    EXPECT_EQ(2, layer->getPage());
    // The page move (0.5 s), then a jump over 640 points: (640 / 640 x 0.5 +
    // 1) x 3 = 4.5 s, 3 jumps of 20 high.
    runFor(0.52f);
    const engine::Point start = layer->getBalloonSprite()->getPosition();
    EXPECT_NEAR(1000, start.x, 1);
    // About 4.42 s of the 4.5 s have gone by now. At 640 / 4.5, or some 142 points a second,
    // roughly 11 points are left, well above the 0.5 asked for.
    runFor(4.4f);
    EXPECT_GT(1640 - layer->getBalloonSprite()->getPositionX(), 0.5f) << "still on its way";
    float highest = 0;
    // 20 frames of 10 ms carry the balloon over the end of its last jump. They are stepped one by
    // one so that its height above 700 can be read in each frame.
    for (int i = 0; i < 20; ++i) {
        step(0.01f);
        highest = std::max(highest, layer->getBalloonSprite()->getPositionY() - 700);
    }
    EXPECT_FLOAT_EQ(1640, layer->getBalloonSprite()->getPositionX());
    EXPECT_FLOAT_EQ(700, layer->getBalloonSprite()->getPositionY());
    EXPECT_LE(highest, 20.01f);
}

TEST_F(WorldScrollAreasTest, TheNewAreaMarkerPulsesAfterTheCloud) {
    if (!m_context) return;
    ASSERT_TRUE(newPageAhead());
    WorldScrollLayer* layer = onStage();
    engine::Node* marker = nullptr;
    engine::Node* markers = layer->getWorldVisiblePoint();
    for (unsigned i = 0; i < markers->getChildrenCount(); ++i) {
        // The markers carry no name to search by, so area 2's is found by its x in the tree. The
        // comparison can be exact: 900 has an exact float value and the marker has not moved.
        auto* child = static_cast<engine::Node*>(markers->getChildren()->objectAtIndex(i));
        if (child->getPositionX() == 900) marker = child;
    }
    ASSERT_NE(nullptr, marker);
    layer->runCloudAction();
    // 0.5 s still, up to 1.25 in 0.25 s, back to 1 in 0.25 s.
    const std::pair<float, float> scales[] = {{0.5f, 1.0f}, {0.75f, 1.25f}, {1.0f, 1.0f}};
    float at = 0;
    for (const auto& [when, scale] : scales) {
        // Times count from the start of the cloud's flight, so only the difference to the last one
        // is run: 0.5, then 0.25, then 0.25 s. The scale changes by about 0.01 a frame, which
        // makes the tolerance of 0.03 worth three frames.
        runFor(when - at);
        at = when;
        EXPECT_NEAR(scale, marker->getScale(), 0.03) << when;
    }
}

TEST_F(WorldScrollAreasTest, TheSkyParticlesStartLateAndChangeTheirRowEveryThreeSeconds) {
    if (!m_context) return;
    // The texture name in the plist is relative to the plist's own folder, so it finds the
    // particle_system/cloud_particle.png of pictures(). The file has to be there before the map
    // starts its particles.
    shelltest::putFile(m_folders.resources(), "particle_system/cloud.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                       "<key>maxParticles</key><integer>4</integer><key>particleLifespan</key><real>1</real>"
                       "<key>textureFileName</key><string>cloud_particle.png</string></dict></plist>");
    // The rows are drawn at random. A fixed seed gives the same sequence in each run, so a failing
    // move can be repeated.
    engine::seedVisualRandom(38);
    WorldScrollLayer* layer = onStage();
    runFor(0.98f);
    EXPECT_EQ(nullptr, layer->getParticles()) << "a second late";
    runFor(0.04f);
    ASSERT_NE(nullptr, layer->getParticles());
    EXPECT_EQ(engine::Point(-30, 800), layer->getParticles()->getPosition());
    EXPECT_EQ(-1, layer->getParticles()->getZOrder());
    // Every 3 s a 3 s move to 137 x (2 to 5), never the row it moved to last
    // (the first move 3 s after the start).
    runFor(3.0f);
    // 800 is the starting height and no multiple of 137 (5 x 137 = 685, 6 x 137 = 822), so the
    // first target differs from it in any case.
    float previous = 800;
    for (int move = 0; move < 12; ++move) {
        const float target = layer->getParticleTarget();
        const float rows = target / 137;
        EXPECT_FLOAT_EQ(std::round(rows), rows) << move << ": " << target;
        EXPECT_GE(rows, 2) << move;
        // Drawing the row it is already on gives the next row up instead. From row 5 that is row
        // 6, a height of 822, which is why the limit is one above the range drawn from.
        EXPECT_LE(rows, 6) << move << ": 5 and the one above the row it was on";
        EXPECT_NE(previous, target) << move;
        runFor(2.9f);
        // Nearly there, a frame or so before the next move.
        EXPECT_NEAR(target, layer->getParticles()->getPositionY(), std::fabs(target - previous) * 0.05f + 0.5f) << move;
        EXPECT_FLOAT_EQ(-30, layer->getParticles()->getPositionX());
        runFor(0.1f);
        previous = target;
    }
}

TEST_F(WorldScrollAreasTest, APictureNameOutsideThePackageIsNotLoaded) {
    if (!m_context) return;
    // The locked area's cloud named by a path out of the package (the
    // picture is there: only the name keeps it out).
    std::filesystem::create_directories(m_folders.resources() + "up");
    std::string tree = kScene;
    const std::string from = "\"clouds\":\"cloud_3.png\",\"clouds_coordinate\":\"1100:600\"";
    // The search text includes the coordinate 1100:600 because area 2 names the same cloud file.
    // Only area 3's entry is rewritten.
    tree.replace(tree.find(from), from.size(), "\"clouds\":\"up/../cloud_3.png\",\"clouds_coordinate\":\"1100:600\"");
    game()->getSceneData()->readMapJson(netjson::parse(tree.c_str()));
    WorldScrollLayer* layer = onStage();
    EXPECT_TRUE(layer->getClouds().empty());
    EXPECT_FALSE(near(probe(scene(), 460, 600), kCloud));
}

TEST_F(WorldScrollAreasTest, BackFromTheGateThatOpensANewPageShowsThatPage) {
    if (!m_context) return;
    // Gate 1001 just cleared; its next gate 1002 opens page 2 (three pages).
    auto* next = dynamic_cast<kelvo::passIdConfig*>(game()->getSceneData()->getPassIdTree()->searchObject("1002"));
    ASSERT_NE(nullptr, next);
    // The flag and page 2 on the next gate, together with a recorded pass id equal to the current
    // 1001, mean that the fight has just opened a page. This outweighs the return to area 2,
    // although the record and the return flag both ask for it.
    next->condition_flag = true;
    next->condition_number = 2;
    game()->setRecordPassId(1001);
    game()->setGameBackToArea(true);
    game()->getAreaPosRecord()->tag = 2;
    WorldScrollLayer* layer = onStage();
    EXPECT_EQ(2, layer->getPage());
    EXPECT_EQ(2, game()->GetWorldPage());
    // Page 2 lies two screen widths along the map: -2 x 640 = -1280.
    EXPECT_FLOAT_EQ(-1280, layer->getworldSprite()->getPositionX());
    EXPECT_FALSE(game()->getGameBackToArea());
    EXPECT_FALSE(layer->isAreaOpen()) << "the world, not the area again";
    layer->removeFromParent();
    // Another gate than the one recorded: the area again.
    game()->setRecordPassId(1000);
    // The first map has cleared the return flag, so it is set again. With 1000 recorded against
    // the current 1001, the new page no longer takes precedence.
    game()->setGameBackToArea(true);
    layer = onStage();
    EXPECT_TRUE(layer->isAreaOpen());
}

TEST_F(WorldScrollAreasTest, ATouchCutShortByLeavingDoesNotFreezeTheMap) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    // Without this extra reference removeFromParent() could free the map. It is given back once
    // the scene holds the map again.
    layer->retain();
    // A finger down, then the map leaves the stage before it lifts.
    touch(engine::TouchPhase::Began, 500, 300);
    layer->removeFromParent();
    // The map is off the stage and does not get this end of the touch. It has to forget the finger
    // when it leaves, or it would go on waiting for it and ignore the tap below.
    touch(engine::TouchPhase::Ended, 500, 300);
    scene()->addChild(layer);
    layer->release();
    step(0);
    tapAt(260, 400);
    EXPECT_TRUE(layer->isAreaOpen()) << "the next tap still opens an area";
}

TEST_F(WorldScrollAreasTest, TheFirstClearRewardBoxsOkSendsTheCloudOff) {
    if (!m_context) return;
    ASSERT_TRUE(newPageAhead());
    WorldScrollLayer* layer = onStage();
    ASSERT_TRUE(near(probe(scene(), 260, 400), kCloud));
    // The map is passed as the box's last argument and so hears its OK. The press must lead to the
    // same flight as calling runCloudAction() directly.
    kelvo::MsgBox("Fight_FirstPassReward", 26, "reward", "", 0, layer);
    step(0);
    const std::vector<kelvo::ConfirmLayer*> boxes = boxtest::open();
    ASSERT_EQ(1u, boxes.size());
    boxes[0]->OnClickOK(nullptr);
    runFor(1.02f);
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCurrent)) << "the cloud flew off";
}

TEST_F(WorldScrollAreasTest, TheStarSpaceLeadsToItsHubAndHidesWithTheMapsInformation) {
    if (!m_context) return;
    navtest::StandIns<56> hub;
    kelvo::WorldLayer* world = kelvo::WorldLayer::create();
    scene()->addChild(world);
    step(0);
    ASSERT_NE(nullptr, world->getStarSpace());
    // Hidden while an area is open: a touch there is the map's.
    world->setStarSpaceVisible(false);
    tapAt(100, 150);
    EXPECT_EQ(17, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
    world->setStarSpaceVisible(true);
    tapAt(100, 150);
    step(0);
    EXPECT_EQ(56, kelvo::UIMgr::GetInstance()->GetCurrentSceneType());
}

// The user "ann" logged in: the key box names "annkey1" and "annkey5".
class WorldIntentTest : public WorldScrollAreasTest {
protected:
    void SetUp() override {
        WorldScrollAreasTest::SetUp();
        engine::UserDefault::shared().setStringForKey("userName", "ann");
        // Run after the name is stored, since the keys are built from it. The intents belong to a
        // shared singleton, so they are emptied both here and in TearDown.
        game()->convertUserKey();
        qk::qkIntent::shareIntent()->cleanAllObjects();
    }
    void TearDown() override {
        qk::qkIntent::shareIntent()->cleanAllObjects();
        WorldScrollAreasTest::TearDown();
    }
    static engine::Object* intent(const char* name) { return qk::qkIntent::shareIntent()->getObject(name); }
    // Gate 1002 (the next) opens page 2: three open pages.
    void threePages() {
        auto* next = dynamic_cast<kelvo::passIdConfig*>(game()->getSceneData()->getPassIdTree()->searchObject("1002"));
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(nullptr, next);
        next->condition_number = 2;
    }
};

TEST_F(WorldIntentTest, ThePageComesFromTheUsersIntentAndGoesBackThere) {
    if (!m_context) return;
    ASSERT_NO_FATAL_FAILURE(threePages());
    game()->SetWorldPage(1);
    // (object under "annkey5", the page the map opens on): one of another
    // kind counts as none, and the singleton's page is taken.
    enum Stored { kInteger, kFlag, kNone };
    const std::pair<Stored, int> cases[] = {{kInteger, 2}, {kFlag, 1}, {kNone, 1}};
    for (const auto& [stored, page] : cases) {
        qk::qkIntent::shareIntent()->cleanAllObjects();
        // The first case leaves page 2 in the singleton. Without this reset the flag and the empty
        // case would open on 2 and not show that they fall back to the singleton's page.
        game()->SetWorldPage(1);
        if (stored == kInteger) qk::qkIntent::shareIntent()->addObject("annkey5", kelvo::IntegerObject::create(2));
        if (stored == kFlag) qk::qkIntent::shareIntent()->addObject("annkey5", kelvo::BoolObject::create(true));
        WorldScrollLayer* layer = onStage();
        EXPECT_EQ(page, layer->getPage());
        EXPECT_EQ(page, game()->GetWorldPage());
        // The page is written back even when the key held a flag or nothing, so an object of the
        // wrong kind is replaced by an integer on the first entry.
        auto* kept = dynamic_cast<kelvo::IntegerObject*>(intent("annkey5"));
        ASSERT_NE(nullptr, kept) << "the page is stored as an integer";
        EXPECT_EQ(page, kept->getValue());
        layer->removeFromParent();
    }
    // A swipe to page 2 is kept there for the next map.
    game()->SetWorldPage(1);
    qk::qkIntent::shareIntent()->cleanAllObjects();
    WorldScrollLayer* layer = onStage();
    touch(engine::TouchPhase::Began, 500, 300);
    touch(engine::TouchPhase::Moved, 300, 300);
    touch(engine::TouchPhase::Ended, 250, 300);
    runFor(0.6f);
    ASSERT_EQ(2, layer->getPage());
    auto* kept = dynamic_cast<kelvo::IntegerObject*>(intent("annkey5"));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(2, kept->getValue());
}

TEST_F(WorldIntentTest, TheFirstClearFlagLivesUnderTheUsersIntentUntilTheMapHasEntered) {
    if (!m_context) return;
    ASSERT_NO_FATAL_FAILURE(threePages());
    auto* next = dynamic_cast<kelvo::passIdConfig*>(game()->getSceneData()->getPassIdTree()->searchObject("1002"));
    next->condition_flag = true;
    // Back from gate 1001, whose next gate opens page 2: the flag is set
    // while the map is built...
    game()->setRecordPassId(1001);
    game()->setGameBackToArea(true);
    game()->getAreaPosRecord()->tag = 2;
    // Created but not yet added to the scene, so that the flag can be seen between building and
    // entering. onStage() would do both and miss that moment.
    WorldScrollLayer* layer = WorldScrollLayer::create();
    auto* due = dynamic_cast<kelvo::BoolObject*>(intent("annkey1"));
    ASSERT_NE(nullptr, due);
    EXPECT_TRUE(due->getValue());
    EXPECT_TRUE(WorldScrollLayer::isFirstRewardDue());
    // ... and spent once it has entered.
    scene()->addChild(layer);
    step(0);
    EXPECT_FALSE(WorldScrollLayer::isFirstRewardDue());
    // The object stays under its key with the value false, so a reader has to check the value and
    // not just whether the key exists.
    due = dynamic_cast<kelvo::BoolObject*>(intent("annkey1"));
    ASSERT_NE(nullptr, due);
    EXPECT_FALSE(due->getValue());
    // An integer under the flag's name is not a flag.
    qk::qkIntent::shareIntent()->addObject("annkey1", kelvo::IntegerObject::create(1));
    EXPECT_FALSE(WorldScrollLayer::isFirstRewardDue());
}

TEST_F(WorldScrollAreasTest, ThePlayerBarFadesOverTheZoomAndBackAndIsReleasedAfter) {
    if (!m_context) return;
    kelvo::PlayerInfo* bar = game()->getPlayerInfo();
    ASSERT_NE(nullptr, bar);
    // The fades are actions and advance only on a running node, so the bar needs a parent on the
    // stage before the map is pressed.
    if (!bar->getParent()) scene()->addChild(bar);
    step(0);
    ASSERT_TRUE(bar->isRunning());
    WorldScrollLayer* layer = onStage();
    bar->show();
    // Area 2's item (the bar on stage would take a touch there).
    layer->pressButton(layer->getAreaItems()[1]);
    EXPECT_EQ(0, bar->getOpacity()) << "hidden at once";
    EXPECT_TRUE(bar->getHold()) << "held while it fades";
    EXPECT_TRUE(game()->getLockToolBar()) << "locked for the move and the zoom";
    // 0.32 s is past the bar's 0.3 s but within the 0.7 s of move and zoom: the hold ends first,
    // the toolbar's lock only with the zoom.
    runFor(0.32f);
    EXPECT_FALSE(bar->getHold()) << "released after 0.3 s";
    runFor(0.42f);
    ASSERT_NE(nullptr, layer->getArea());
    EXPECT_FALSE(game()->getLockToolBar()) << "cleared after the zoom";
    // Back out: hidden again at the start, in over 0.3 s, then released.
    layer->getArea()->ReturnWorld(nullptr);
    step(0);
    EXPECT_TRUE(bar->getHold());
    runFor(0.15f);
    // Half of 255 is about 128. One 10 ms frame of a 0.3 s fade is worth 8.5, so 12 allows for a
    // frame and a little more.
    EXPECT_NEAR(128, bar->getOpacity(), 12) << "half way through the fade in";
    runFor(0.17f);
    EXPECT_EQ(255, bar->getOpacity());
    EXPECT_FALSE(bar->getHold());
}

TEST_F(WorldScrollAreasTest, TheMapsInformationShowsAndHidesWithItsMarkersAndArrows) {
    if (!m_context) return;
    WorldScrollLayer* layer = onStage();
    // Two empty nodes take the place of the arrows. They draw nothing, so the test asks for their
    // visible flag, while the marker is checked by its colour on the screen.
    engine::Node* left = engine::Node::create();
    engine::Node* right = engine::Node::create();
    layer->getParent()->addChild(left);
    layer->getParent()->addChild(right);
    layer->setArrow(left, right);
    ASSERT_TRUE(near(probe(scene(), 260, 400), kCurrent));
    layer->setWorldInfoVisible(false);
    step(0);
    EXPECT_FALSE(near(probe(scene(), 260, 400), kCurrent));
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
    layer->setWorldInfoVisible(true);
    step(0);
    EXPECT_TRUE(near(probe(scene(), 260, 400), kCurrent));
    EXPECT_TRUE(left->isVisible());
}

}  // namespace
