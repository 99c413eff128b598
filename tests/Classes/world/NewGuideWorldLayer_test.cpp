// The tutorial map on the offscreen GL context at 640 x 960: each point's
// picture by the highest cleared tutorial gate (probed in its colour) with
// the animation chosen for the current one, the unlock sound at 0.3 s and the
// looping circle at 1.5 s on the stepped clock (and neither once the map has
// left), and the taps: the bag check, the guide of the gate cleared last, and
// the gate request for open points only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/world/WorldTestSupport.h"
#include "actor/qkFlashActor.h"
#include "base/qkAvlTree.h"
#include "engine/services/AudioEngine.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/IntegerObject.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "stubs/StubJournal.h"
#include "shell/ui/ToolbarWithScene.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/GuideStepLayer.h"
#include "world/NewGuideWorldLayer.h"
#include "world/WorldScene.h"

namespace {

using kelvo::NewGuideWorldLayer;
using screentest::Lines;
using worldtest::near;

// Three points well apart, clear of the toolbar; the gates of points 1 and 3
// (point 2's section is missing: pass id 0 and the default pictures).
constexpr const char* kGuideMap =
    "[GuideMapId_1]\nscene_pos=120:400\nscene_id=1\nscene_name=one\n"
    "[GuideMapId_2]\nscene_pos=320:600\nscene_id=2\n"
    "[GuideMapId_3]\nscene_pos=520:800\nscene_id=3\nscene_des=last\n"
    "[GuidePassId_1]\npass_id=10001\npass_name=first\n"
    "[GuidePassId_3]\npass_id=10003\npass_name=third\n"
    "[GuidePassId_4]\npass_id=10004\npass_name=fourth\nbackground_pic=bg4.png\n";

// The values are packed as red, green, blue and alpha, and repeat the colours that pictures()
// gives the three point pictures and the map page. A colour changed in one place has to change in
// the other.
constexpr uint32_t kGray = 0x808080FF, kYellow = 0xE0D020FF, kGreen = 0x20C040FF, kMap = 0x336699FF;
// These repeat the scene_pos entries of kGuideMap in the order of the points. Probes and taps aim
// here, so a point moved only in the text would be missed.
const engine::Point kAt[3] = {{120, 400}, {320, 600}, {520, 800}};

// When the base class leaves m_context null, set-up stops early and each test returns at once, so
// such a run passes without checking anything.
class NewGuideWorldLayerTest : public worldtest::WorldScreenTest {
protected:
    std::string layout() const override { return ""; }
    std::string texts() const override { return "STR_YOUR_BAG_IS_FULL=full\nSTR_YOUR_BAG_IS_FULL_TIP=%d of %d\n"; }
    std::vector<Picture> pictures() const override {
        return {page("novic.png", 0x33, 0x66, 0x99),
                {"point_gray.png", 0x80, 0x80, 0x80, 40, 40},
                {"point_yerrow.png", 0xE0, 0xD0, 0x20, 40, 40},
                {"point_green.png", 0x20, 0xC0, 0x40, 40, 40}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        // The same two-picture actor is saved under all three names, so the picture cannot tell
        // them apart; actorsOn() goes by library and position instead.
        for (const char* actor : {"greyToYellow", "yellowToGreen", "areaCircle"})
            ASSERT_TRUE(actortest::twoPictures().save(res + "effect/" + actor + ".actor"));
        shelltest::putFile(res, "ini/guideMapInfo.ini", kGuideMap);
        shelltest::putFile(res, kelvo::GameSound::kSoundIni,
                           "[Res]\nSOUND_PASS_UNLOCK=sound/unlock.wav\nSOUND_CLICK_OK=sound/ok.wav\n");
        shelltest::putFile(res, "sound/unlock.wav", "RIFF");
        shelltest::putFile(res, "sound/ok.wav", "RIFF");
        // The files above are written after the engine may already have looked for them, so its
        // remembered lookups are dropped before the two ini files are read again.
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        shelltest::freshHeroStorageLib();
        // The bag limit of 10 over an empty hero store lets taps past the bag check; the full-bag
        // test lowers it to 0 later.
        game()->setMaxBagNum(10);
        game()->setPassMax(200);
        game()->setIsInNewMap(true);
        navtest::start({17});
        step(0);
        step(0);
        // Whatever the starting scene played is forgotten here, so that the sound counts begin
        // with the map.
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            kelvo::DungeonInfoMgr::GetInstance()->clearGateLayer();
            kelvo::DungeonInfoMgr::GetInstance()->clearGateInfo();
            // The toolbar observes the singleton: screens go first.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
            CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
            CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        }
        // This stays outside the context check, because it has to run for a set-up that stopped
        // early as well.
        engine::AudioEngine::end();
        ScreenTest::TearDown();
    }
    // The pass id has to be set before create(), since the points take their states from it. The
    // clock restarts after the first frame, so the times given to runUntil() count from the
    // opening of this map, not of an earlier one.
    NewGuideWorldLayer* open(int current) {
        game()->setCurPassId(current);
        NewGuideWorldLayer* map = NewGuideWorldLayer::create();
        scene()->addChild(map);
        step(0);
        m_elapsed = 0;
        return map;
    }
    // The state is read from the config attached to the button, not from its picture: 1 is grey, 2
    // yellow and 3 green. A button without such a config gives -1, which no case expects, and an
    // index past the last point throws.
    static int stateOf(NewGuideWorldLayer* map, int index) {
        auto* config =
            dynamic_cast<kelvo::CommonSceneConfig*>(map->getItems().at(static_cast<size_t>(index))->getUserObject());
        return config ? config->state : -1;
    }
    // The actors on a point's button: "unlock" (grey to yellow, 1.6 at
    // (57, 49)), "circle" (at (60, 40)) with "loop" or "once", "?" else.
    static std::string actorsOn(NewGuideWorldLayer* map, int index) {
        // Words are joined in child order, so a circle added after the unlock animation reads
        // "unlock circle loop". Children that are not actors are skipped.
        std::string out;
        for (engine::Node* child : all(map->getItems().at(static_cast<size_t>(index)))) {
            auto* actor = dynamic_cast<qk::qkFlashActor*>(child);
            if (!actor) continue;
            if (!out.empty()) out += " ";
            const engine::Point at = actor->getPosition();
            // Library, place and scale must all match. An actor from the right library at a wrong
            // place becomes "?", so a shifted animation fails the comparison instead of passing
            // unnoticed.
            if (actor->getLib() == map->getLibGreyToYellow() && at.equals({57, 49}) && actor->getScale() == 1.6f)
                out += "unlock";
            else if (actor->getLib() == map->getLibAreaCircle() && at.equals({60, 40}))
                out += actor->getRepeatTimes() == 0 ? "circle once" : "circle loop";
            else
                out += "?";
        }
        return out;
    }
    // The effects played, without their ids.
    static Lines effects() {
        Lines out;
        // Only lines that start with the prefix count, and each is cut before " ->" because the id
        // that follows differs from call to call.
        for (const std::string& line : engine::AudioEngine::shared().journal())
            if (line.rfind("playEffect ", 0) == 0) out.push_back(line.substr(0, line.find(" ->")));
        return out;
    }
    static int unlockSounds() {
        int n = 0;
        for (const std::string& line : effects()) n += line == "playEffect sound/unlock.wav loop=0";
        return n;
    }
    // The total is measured from open(), so calls add up: 0.28 and then 0.32 runs 28 steps and
    // then 4. The half step of 0.005 absorbs float drift; without it a sum slightly under the
    // target would run one step too many.
    void runUntil(float total) {
        while (m_elapsed + 0.005f < total) {
            step(0.01f);
            m_elapsed += 0.01f;
        }
    }
    // This calls the button's handler directly and skips the touch dispatch, which has a test of
    // its own below.
    void press(NewGuideWorldLayer* map, int index) { map->pressButton(map->getItems().at(static_cast<size_t>(index))); }
    static Lines sends() {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        return out;
    }
    float m_elapsed = 0;
};

TEST_F(NewGuideWorldLayerTest, PointsShowTheStateOfTheGateAfterTheLastCleared) {
    if (!m_context) return;
    struct Case {
        int current;
        int states[3];
        const char* actors[3];
    };
    // Gate c - 9999 of the tree 1, 2, 3, 4 -> points 1, 2, 3, 3; 10004 asks
    // for gate 5, which no point has; 10005 is the end of the tutorial.
    const Case cases[] = {
        {10000, {2, 1, 1}, {"circle once", "", ""}},
        {10001, {3, 2, 1}, {"", "unlock", ""}},
        {10002, {3, 3, 2}, {"", "", "unlock"}},
        {10003, {3, 3, 2}, {"", "", "circle once"}},
        {10004, {1, 1, 1}, {"", "", ""}},
        {10005, {3, 3, 3}, {"", "", ""}},
    };
    // The index is the state of the point. Entry 0 only fills the gap, as the states in the table
    // run from 1 to 3.
    const uint32_t colours[] = {0, kGray, kYellow, kGreen};
    // For 10001 the gate is 2, on point 2: point 1 is green, point 2 yellow with the unlock
    // animation, point 3 grey. Both 10002 and 10003 lead to point 3, but only the first newly
    // opens it, so the second shows the circle at once without an unlock.
    for (const Case& c : cases) {
        NewGuideWorldLayer* map = open(c.current);
        ASSERT_EQ(3u, map->getItems().size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.states[i], stateOf(map, i)) << c.current << " point " << i + 1;
            EXPECT_EQ(c.actors[i], actorsOn(map, i)) << c.current << " point " << i + 1;
            // The 40 x 40 picture reaches 20 each way from the point, so 15 off the centre is
            // still inside it. The offset goes down and left, away from the actors, which sit at
            // (57, 49) and (60, 40) on the button.
            const uint32_t got = probe(scene(), kAt[i].x - 15, kAt[i].y - 15);
            EXPECT_TRUE(near(got, colours[c.states[i]])) << c.current << " point " << i + 1 << std::hex << " " << got;
        }
        EXPECT_TRUE(near(probe(scene(), 600, 150), kMap)) << "the map's picture";
        map->removeFromParent();
        step(0);
    }
}

TEST_F(NewGuideWorldLayerTest, TheUnlockSoundsAtAThirdOfASecondAndTheCircleLoopsFromOneAndAHalf) {
    if (!m_context) return;
    NewGuideWorldLayer* map = open(10001);
    // Each row is a time, the number of unlock sounds so far and the actors on point 2. The rows
    // lie 0.02 s either side of the two moments, two clock steps, and the last one shows that the
    // sound is not repeated.
    const std::pair<float, std::pair<int, const char*>> timeline[] = {
        {0.28f, {0, "unlock"}},
        {0.32f, {1, "unlock"}},
        {1.48f, {1, "unlock"}},
        {1.52f, {1, "unlock circle loop"}},
        {3.0f, {1, "unlock circle loop"}},
    };
    for (const auto& [at, want] : timeline) {
        runUntil(at);
        EXPECT_EQ(want.first, unlockSounds()) << "at " << at << " s";
        EXPECT_EQ(want.second, actorsOn(map, 1)) << "at " << at << " s";
    }
    // Left before 0.3 s: nothing sounds or loops later, even back on screen.
    map->removeFromParent();
    // The first map has already sounded once; without this the final count of 0 could not hold.
    engine::AudioEngine::shared().clearJournal();
    NewGuideWorldLayer* early = open(10002);
    runUntil(0.2f);
    // Taken off without clean-up, as a scene change keeps a layer it moves.
    early->retain();
    // The extra reference keeps the layer alive while it has no parent. It is given back once the
    // scene holds the layer again.
    early->removeFromParentAndCleanup(false);
    // Both moments, 0.3 s and 1.5 s, pass while the layer is off the scene.
    runUntil(2.0f);
    scene()->addChild(early);
    early->release();
    // Two more seconds on screen are longer than either delay, so an action that was merely paused
    // at 0.2 s would have shown itself by now.
    runUntil(4.0f);
    EXPECT_EQ(0, unlockSounds());
    EXPECT_EQ("unlock", actorsOn(early, 2));
}

TEST_F(NewGuideWorldLayerTest, TapsCheckTheBagRunTheGuideAndAskForOpenPointsOnly) {
    if (!m_context) return;
    kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
    ASSERT_NE(nullptr, guide);
    struct Case {
        int current;
        int point;  // 0-based
        int guide;  // current guide after, -1 untouched
        Lines sends;
    };
    // The guide follows the gate cleared last, not the point tapped: 10001, 10002 and 10003 give
    // 10, 11 and 12, even when point 1 is tapped at 10002. Point 2 asks for pass id 0 because it
    // has no pass section, and point 3 joins its two gates with a bar. At 10004 no point is open,
    // so nothing is sent.
    const Case cases[] = {
        {10000, 0, -1, {R"(send gamelogic.main.getPassInfo {"pass_id":"10001"})"}},
        {10000, 1, -1, {}},  // locked: only the click
        {10001, 1, 10, {R"(send gamelogic.main.getPassInfo {"pass_id":"0"})"}},
        {10002, 0, 11, {R"(send gamelogic.main.getPassInfo {"pass_id":"10001"})"}},
        {10003, 2, 12, {R"(send gamelogic.main.getPassInfo {"pass_id":"10003|10004"})"}},
        {10004, 2, -1, {}},
    };
    for (const Case& c : cases) {
        NewGuideWorldLayer* map = open(c.current);
        // The seeds differ from what a tap writes (a guide from 10 to 12, storage state 11, gate
        // kind 1), so a value left alone can be told from one that was set.
        guide->setGuideArea(-1);
        game()->setStorageState(16);
        game()->setDifferentGate(2);
        stubs::resetJournal();
        engine::AudioEngine::shared().clearJournal();
        senttest::RecordSends record;
        press(map, c.point);
        EXPECT_EQ(c.sends, sends()) << c.current << " point " << c.point + 1;
        EXPECT_EQ(c.guide, guide->getGuideArea()) << c.current;
        EXPECT_EQ(c.guide == -1 ? 16 : 11, game()->getStorageState()) << c.current;
        // The area id counts from 1 and is stored for a locked point too, before the tap ends
        // without a request.
        EXPECT_EQ(c.point + 1, game()->getGuideAreaId());
        EXPECT_EQ(1, game()->getDifferentGate()) << "the tutorial gates";
        // No clock step lies between the opening and the tap, so the unlock sound due at 0.3 s
        // cannot be in this list.
        EXPECT_EQ(Lines{"playEffect sound/ok.wav loop=0"}, effects()) << "the click only";
        kelvo::DungeonInfoMgr::GetInstance()->clearGateInfo();
        map->removeFromParent();
        step(0);
    }
}

TEST_F(NewGuideWorldLayerTest, ATouchOnAPointReachesItsButtonAndBesideItNothing) {
    if (!m_context) return;
    open(10001);
    senttest::RecordSends record;
    // Sixty to the right is well outside the picture's half width of 20 and still far from the
    // next point, 200 away.
    tap(kAt[1].x + 60, kAt[1].y);
    EXPECT_EQ(Lines{}, sends()) << "beside the point";
    tap(kAt[1].x, kAt[1].y);
    EXPECT_EQ(Lines{R"(send gamelogic.main.getPassInfo {"pass_id":"0"})"}, sends());
    EXPECT_EQ(2, game()->getGuideAreaId());
}

TEST_F(NewGuideWorldLayerTest, AFullBagStopsTheTapAtItsBox) {
    if (!m_context) return;
    NewGuideWorldLayer* map = open(10001);
    // The limit drops only after the map is open, so it is the tap that reads it. With no heroes
    // stored, 0 of 0 already counts as full.
    game()->setMaxBagNum(0);
    game()->setGuideAreaId(7);
    stubs::resetJournal();
    senttest::RecordSends record;
    press(map, 1);
    // The inner parentheses keep the commas between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Lines{"BagIsFull, 33, full, 0 of 0, 0, null, false"}), boxtest::boxes());
    EXPECT_EQ(Lines{}, sends());
    EXPECT_EQ(7, game()->getGuideAreaId()) << "nothing after the box";
}

TEST_F(NewGuideWorldLayerTest, TheGateTreeAndTheLibrariesTheLayerKeeps) {
    if (!m_context) return;
    NewGuideWorldLayer* map = open(10000);
    qk::qkAVLTree* tree = map->getPassTree();
    ASSERT_EQ(4, tree->count());
    std::string points;
    // Keys are gate numbers as text and values are point numbers. Gate 4 shares point 3, and a
    // gate missing from the tree gives "-", hence "1233-".
    for (const char* gate : {"1", "2", "3", "4", "5"}) {
        auto* point = dynamic_cast<kelvo::IntegerObject*>(tree->searchObject(gate));
        points += point ? std::to_string(point->getValue()) : "-";
    }
    EXPECT_EQ("1233-", points);
    EXPECT_NE(nullptr, map->getToolbar());
    EXPECT_EQ(1, map->getToolbar()->getZOrder());
    // The setters keep the new library and let the old one go.
    qk::qkFlashActorLib* circle = map->getLibAreaCircle();
    ASSERT_NE(nullptr, circle);
    circle->retain();
    // The reference taken just above keeps the library alive when the layer drops its own, so the
    // count can still be read afterwards.
    const unsigned before = circle->retainCount();
    map->setLibAreaCircle(nullptr);
    EXPECT_EQ(before - 1, circle->retainCount());
    map->setLibAreaCircle(circle);
    EXPECT_EQ(before, circle->retainCount());
    circle->release();
}

TEST_F(NewGuideWorldLayerTest, WithoutTheActorsThePointsStillShow) {
    if (!m_context) return;
    for (const char* actor : {"greyToYellow", "yellowToGreen", "areaCircle"})
        std::filesystem::remove(m_folders.resources() + "effect/" + actor + ".actor");
    // Set-up saved these files, so lookups remembered from then must go before the layer tries to
    // load them.
    engine::FileUtils::shared().purgeCachedEntries();
    NewGuideWorldLayer* map = open(10001);
    EXPECT_EQ(nullptr, map->getLibGreyToYellow());
    EXPECT_EQ(2, stateOf(map, 1));
    EXPECT_EQ("", actorsOn(map, 1));
    runUntil(2.0f);
    EXPECT_EQ(1, unlockSounds()) << "the sound does not need the actor";
    EXPECT_TRUE(near(probe(scene(), kAt[1].x - 15, kAt[1].y - 15), kYellow));
}

TEST_F(NewGuideWorldLayerTest, TheWorldSceneShowsTheMapWithItsMusic) {
    if (!m_context) return;
    // This replaces the sound list from set-up. Both music entries are named but only the guide's
    // file exists, and the check on the current music tells which entry the scene picked.
    shelltest::putFile(m_folders.resources(), kelvo::GameSound::kSoundIni,
                       "[Res]\nSOUND_GUIDE_MUSIC=sound/guide.mp3\nSOUND_WORLD_MUSIC=sound/world.mp3\n");
    shelltest::putFile(m_folders.resources(), "sound/guide.mp3", "ID3");
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
    game()->setCurPassId(10002);
    ASSERT_TRUE(kelvo::CMySceneFactory::SetCreator(
        17, [] { return static_cast<kelvo::QMyScene*>(kelvo::WorldScene::create()); }));
    engine::Node* world = enter(17);
    // The creator is removed as soon as the scene is entered, so that a later switch to scene 17
    // does not build the real world scene through it.
    kelvo::CMySceneFactory::SetCreator(17, nullptr);
    NewGuideWorldLayer* map = find<NewGuideWorldLayer>(world);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(3u, map->getItems().size());
    EXPECT_EQ("sound/guide.mp3", engine::AudioEngine::shared().currentMusic());
    EXPECT_TRUE(near(probe(world, kAt[2].x - 15, kAt[2].y - 15), kYellow));
}

}  // namespace
