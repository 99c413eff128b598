/*
 * Checks how the director switches scenes, orders and times its frames and fits the design area
 * into the window, then how an Application starts up around it. Scenes and nodes write their hooks
 * into the shared journal j, and the tests compare whole journals, so both a missing hook and a
 * wrong order fail. A scene change is a request that takes effect at the start of the next frame,
 * which is why a frame() call stands between a request and its checks. The Application tests use
 * no fixture: they build their own Game object and run it on temporary folders.
 */
#include "support/EngineTest.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Application.h"
#include "engine/input/Keypad.h"

using namespace engine;
using namespace enginetest;

namespace {

class DirectorTest : public EngineFixture {};

TEST_F(DirectorTest, FirstSceneStartsOnTheNextFrame) {
    LoggedScene* a = LoggedScene::make(&j, "A");
    // Stores the request and nothing more: until the next frame there is no running scene and no
    // hook has run.
    director()->runWithScene(a);
    EXPECT_EQ(nullptr, director()->getRunningScene());
    EXPECT_FALSE(a->isRunning());
    frame(1.0f / 60);
    EXPECT_EQ(a, director()->getRunningScene());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ((Journal{"A.onEnter", "A.onEnterTransitionDidFinish"}), j);
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheStartOfTheNextFrame) {
    LoggedScene* a = LoggedScene::make(&j, "A");
    LoggedNode* child = LoggedNode::make(&j, "a1");
    a->addChild(child);
    director()->runWithScene(a);
    frame(0.016f);
    j.clear();
    // Keeps a alive past the switch, so that its state and its reference count can still be read
    // afterwards.
    a->retain();
    LoggedScene* b = LoggedScene::make(&j, "B");
    director()->replaceScene(b);
    EXPECT_EQ(a, director()->getRunningScene());
    EXPECT_TRUE(j.empty());
    frame(0.016f);
    EXPECT_EQ(b, director()->getRunningScene());
    // Each exit step covers the parent and then its child before the next step begins. A is
    // cleaned up completely before B enters, so the two scenes do not run side by side.
    EXPECT_EQ((Journal{"A.onExitTransitionDidStart", "a1.onExitTransitionDidStart", "A.onExit", "a1.onExit",
                       "A.cleanup", "a1.cleanup", "B.onEnter", "B.onEnterTransitionDidFinish"}),
              j);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(1u, a->retainCount());  // the director let go of it
    a->release();
}

TEST_F(DirectorTest, FrameRunsSwitchThenSchedulerThenVisitThenDrain) {
    LoggedScene* a = LoggedScene::make(&j, "A");
    a->m_logVisit = true;
    // Scheduled before the scene runs. The switch comes first in the frame and enters the scene,
    // so the tick already arrives in that same frame.
    a->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedScene::tick));
    director()->runWithScene(a);
    // An object autoreleased before the frame is gone after it.
    int* marker = new int(0);
    // Writes to the journal from its destructor, which makes the moment the autorelease pool
    // drains visible. It owns mark and deletes it.
    struct Dying : Object {
        explicit Dying(Journal* j, int* m) : journal(j), mark(m) {}
        ~Dying() override {
            journal->push_back("drained");
            delete mark;
        }
        Journal* journal;
        int* mark;
    };
    (new Dying(&j, marker))->autorelease();
    frame(0.02f);
    // "drained" comes last: an object autoreleased before the frame is still usable during the
    // tick and the visit of that frame.
    EXPECT_EQ((Journal{"A.onEnter", "A.onEnterTransitionDidFinish", "A.tick", "A.visit", "drained"}), j);
    EXPECT_EQ(1u, director()->getTotalFrames());
}

TEST_F(DirectorTest, PushKeepsTheOldSceneAndPopReturnsToIt) {
    LoggedScene* a = LoggedScene::make(&j, "A");
    director()->runWithScene(a);
    frame(0.016f);
    j.clear();
    LoggedScene* b = LoggedScene::make(&j, "B");
    director()->pushScene(b);
    frame(0.016f);
    // No "A.cleanup" here: a covered scene exits but keeps its schedules and actions for its
    // return. The popped B below does get its cleanup.
    EXPECT_EQ((Journal{"A.onExitTransitionDidStart", "A.onExit", "B.onEnter", "B.onEnterTransitionDidFinish"}), j);
    EXPECT_EQ(2u, director()->getSceneCount());
    j.clear();
    director()->popScene();
    frame(0.016f);
    EXPECT_EQ(a, director()->getRunningScene());
    EXPECT_EQ(
        (Journal{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "A.onEnter", "A.onEnterTransitionDidFinish"}),
        j);
    // Popping the last scene ends the director at the next frame.
    director()->popScene();
    frame(0.016f);
    EXPECT_EQ(nullptr, director()->getRunningScene());
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
    LoggedScene* a = LoggedScene::make(&j, "A");
    director()->runWithScene(a);
    frame(0.016f);
    a->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedScene::tick));
    // The scene is already running with a live schedule, so the missing tick comes from the
    // stopped director and not from a paused node.
    director()->stopAnimation();
    frame(0.016f);
    EXPECT_TRUE(a->ticks.empty());
    director()->startAnimation();
    frame(0.016f);
    EXPECT_EQ(1u, a->ticks.size());
}

TEST_F(DirectorTest, MainLoopTakesDtFromTheEngineClock) {
    // Made without a journal, because this test reads just the recorded tick times.
    LoggedScene* a = LoggedScene::make(nullptr, "A");
    a->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedScene::tick));
    director()->runWithScene(a);
    director()->mainLoop();  // first frame: dt 0
    // The fixture's clock moves when told to, so the second frame gets exactly 25 ms = 0.025 s,
    // however long the test really takes.
    m_clock->advanceMillis(25);
    director()->mainLoop();
    ASSERT_EQ(2u, a->ticks.size());
    EXPECT_FLOAT_EQ(0.0f, a->ticks[0]);
    EXPECT_FLOAT_EQ(0.025f, a->ticks[1]);
}

TEST_F(DirectorTest, ShowAllDesignResolution) {
    // The scale is the smaller of frame / design for the two axes, and the viewport is centred.
    // For 768 x 1024 on 640 x 960 the ratios are 1.2 and 1.0667; the smaller gives a width of 640
    // x 1.0667 = 682.67 and side bars of (768 - 682.67) / 2 = 42.67. For 1536 x 2048 on 768 x 960
    // the width decides: scale 2, height 1920, bars of 64.
    struct Case {
        float frameW, frameH, designW, designH;
        Rect viewport;
        float scale;
    };
    const Case cases[] = {
        {640, 960, 640, 960, Rect(0, 0, 640, 960), 1.0f},
        {720, 1280, 640, 1137.7778f, Rect(0, 0, 720, 1280), 1.125f},
        {768, 1024, 640, 960, Rect(42.666668f, 0, 682.66666f, 1024), 1.0666667f},
        {1536, 2048, 768, 960, Rect(0, 64, 1536, 1920), 2.0f},
    };
    for (const Case& c : cases) {
        GLView* view = director()->getOpenGLView();
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(c.scale, view->getScaleX());
        EXPECT_FLOAT_EQ(c.scale, view->getScaleY());
        EXPECT_NEAR(c.viewport.origin.x, view->getViewPortRect().origin.x, 1e-3);
        EXPECT_NEAR(c.viewport.origin.y, view->getViewPortRect().origin.y, 1e-3);
        EXPECT_NEAR(c.viewport.size.width, view->getViewPortRect().size.width, 1e-3);
        EXPECT_NEAR(c.viewport.size.height, view->getViewPortRect().size.height, 1e-3);
        // The bars lie outside the design area, so the visible area is the whole design size and
        // starts at the origin.
        EXPECT_EQ(Size(c.designW, c.designH), director()->getWinSize());
        EXPECT_EQ(Size(c.designW, c.designH), director()->getVisibleSize());
        EXPECT_EQ(Point(0, 0), director()->getVisibleOrigin());
    }
}

TEST_F(DirectorTest, BothProjectionsMapTheZeroPlaneAlike) {
    const Point probes[] = {Point(0, 0), Point(640, 960), Point(100, 700), Point(320, 480)};
    // Results of the flat projection, kept until the perspective one has replaced it on the stack.
    // Depth is left out of the comparison; x and y must agree, or a scene would shift when the
    // projection changes.
    float x2[4], y2[4];
    director()->setProjection(Projection::TwoD);
    for (int i = 0; i < 4; ++i) {
        float z;
        MatrixStack::instance()
            .top(MatrixMode::Projection)
            .transformPoint(probes[i].x, probes[i].y, 0, x2[i], y2[i], z);
    }
    director()->setProjection(Projection::ThreeD);
    for (int i = 0; i < 4; ++i) {
        float x, y, z;
        MatrixStack::instance().top(MatrixMode::Projection).transformPoint(probes[i].x, probes[i].y, 0, x, y, z);
        EXPECT_NEAR(x2[i], x, 1e-3) << i;
        EXPECT_NEAR(y2[i], y, 1e-3) << i;
    }
    EXPECT_EQ(Projection::ThreeD, director()->getProjection());
}

TEST_F(DirectorTest, BackKeyReachesRunningLayersWithKeypad) {
    struct BackLayer : Layer {
        int backs = 0;
        void keyBackClicked() override { ++backs; }
    };
    Scene* s = Scene::create();
    BackLayer* on = new BackLayer();
    on->init();
    on->setKeypadEnabled(true);
    BackLayer* off = new BackLayer();
    off->init();
    s->addChild(on);
    s->addChild(off);
    // The scene holds both layers from here on, so the references from new can go.
    on->release();
    off->release();
    director()->runWithScene(s);
    // Enabling the keypad is not enough: the layer must also be running, and the scene enters on
    // the next frame.
    EXPECT_FALSE(director()->getKeypadDispatcher()->dispatchKeypad(KeypadKey::Back));  // not running yet
    frame(0.016f);
    EXPECT_TRUE(director()->getKeypadDispatcher()->dispatchKeypad(KeypadKey::Back));
    EXPECT_EQ(1, on->backs);
    EXPECT_EQ(0, off->backs);
    // Keeps the removed layer readable. Its count must stay at 1, which shows that leaving the
    // scene also ended its key events.
    on->retain();
    on->removeFromParent();
    director()->getKeypadDispatcher()->dispatchKeypad(KeypadKey::Back);
    EXPECT_EQ(1, on->backs);
    on->release();
}

}  // namespace

namespace {

TEST(Application, HooksPlatformAndLanguage) {
    struct Game : Application {
        Journal calls;
        bool applicationDidFinishLaunching() override {
            calls.push_back("launch");
            setAnimationInterval(1.0 / 60);
            return true;
        }
        void applicationDidEnterBackground() override { calls.push_back("background"); }
        void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    };
    testsupport::ScopedFileFolders folders;  // the start sweeps the writable folder
    EXPECT_EQ(nullptr, Application::getInstance());
    {
        // The inner block bounds the life of game: the instance pointer is set while it exists and
        // null again once it is destroyed.
        Game game;
        EXPECT_EQ(&game, Application::getInstance());
        // A value unlike the one the launch hook sets, so 1/60 after run() proves that the hook
        // reached the director.
        Director::getInstance()->setAnimationInterval(0.5);
        EXPECT_TRUE(game.run());
        EXPECT_DOUBLE_EQ(1.0 / 60, Director::getInstance()->getAnimationInterval());
        Application::getInstance()->applicationDidEnterBackground();
        Application::getInstance()->applicationWillEnterForeground();
        EXPECT_EQ((Journal{"launch", "background", "foreground"}), game.calls);
        EXPECT_EQ(3, static_cast<int>(game.getTargetPlatform()));  // stored as "phonePlatform"
        Application::setCurrentLanguage(LanguageType::English);
        EXPECT_EQ(LanguageType::English, game.getCurrentLanguage());
        // The setter is static and not tied to game, so the test leaves Chinese behind and not
        // English.
        Application::setCurrentLanguage(LanguageType::Chinese);
    }
    EXPECT_EQ(nullptr, Application::getInstance());
}

// A kill between a save's write and its rename leaves "<file>.tmp"; nothing
// saves before the start, so every one in the writable folder is a leftover.
TEST(Application, TheStartRemovesTemporariesThatInterruptedSavesLeft) {
    struct Game : Application {
        bool applicationDidFinishLaunching() override {
            // Looks at the disk from inside the launch hook, which shows that the sweep is over
            // before the game's own code starts. launchedWith begins as true, so a hook that did
            // not run would fail the test too.
            launchedWith = std::filesystem::exists(folder + "UserDefault.xml.tmp");
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        std::string folder;
        bool launchedWith = true;
    };
    testsupport::ScopedFileFolders folders;
    testsupport::TempDir outside;
    const std::string w = folders.writable();
    // The sweep goes into subfolders and takes files that have a name before ".tmp". A folder with
    // that ending, the bare ".tmp" and the longer ending ".tmpl" all stay.
    std::filesystem::create_directories(w + "saves");
    std::filesystem::create_directories(w + "cache.tmp");
    testsupport::writeFile(w + "UserDefault.xml.tmp", "<half");
    testsupport::writeFile(w + "saves/Fight_7.data.tmp", "half");
    testsupport::writeFile(w + "saves/Fight_7.data", "whole");
    testsupport::writeFile(w + "notes.tmpl", "kept");
    testsupport::writeFile(w + ".tmp", "no name before the suffix");
    testsupport::writeFile(w + "cache.tmp/entry", "a folder is not a temporary");
    testsupport::writeFile(outside.path() + "target", "kept");
    // The link itself counts as a temporary and goes, but the file it points to, outside the
    // writable folder, must survive.
    std::filesystem::create_symlink(outside.path() + "target", w + "link.tmp");
    testsupport::LogRecorder log;
    Game game;
    game.folder = w;
    EXPECT_TRUE(game.run());
    EXPECT_FALSE(game.launchedWith);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(w))
        left.push_back(entry.path().string().substr(w.size()));
    // Directory iteration has no fixed order, so both the paths and the log lines are sorted
    // before comparing. Byte order puts "UserDefault" before "link" and "link" before "saves", as
    // capitals come first.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(
        (std::vector<std::string>{".tmp", "cache.tmp", "cache.tmp/entry", "notes.tmpl", "saves", "saves/Fight_7.data"}),
        left);
    EXPECT_EQ("kept", testsupport::readFile(outside.path() + "target"));
    std::vector<std::string> lines = log.lines();
    std::sort(lines.begin(), lines.end());
    const std::string tail = "\", the temporary of a save that was cut short";
    EXPECT_EQ((std::vector<std::string>{"FileUtils: removed \"" + w + "UserDefault.xml.tmp" + tail,
                                        "FileUtils: removed \"" + w + "link.tmp" + tail,
                                        "FileUtils: removed \"" + w + "saves/Fight_7.data.tmp" + tail}),
              lines);
}

}  // namespace
