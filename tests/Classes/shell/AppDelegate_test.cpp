// The library's start on the engine stand-in: the launch steps as a table
// over frame sizes, the writable folder first in the lookups, the second
// renderer init, and the background and foreground hooks.
#include "shell/AppDelegate.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Classes/shop/ChannelTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/sprites/Texture2D.h"
#include "shell/platform/UserSetting.h"
#include "shell/screens/LaunchLayer.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/GLTestSupport.h"

namespace {

using kelvo::GameApplication;

// A fresh install for each launch: folders, user defaults, user settings, a
// resolution order of the resource root alone.
class StartUpTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fresh();
    }
    void TearDown() override {
        // The application goes first because its destruction writes the user defaults, which needs
        // the UserDefault instance and the writable folder still in place. The folders go last for
        // the same reason.
        m_app.reset();
        kelvo::CUserSetting::Release();
        engine::UserDefault::destroyInstance();
        engine::FileUtils::shared().setSearchResolutionsOrder({""});
        // The launch turns this on, so it is put back for whatever runs next in the process.
        engine::FileUtils::shared().setPopupNotify(false);
        m_folders.reset();
        EngineFixture::TearDown();
    }
    void fresh() {
        m_app.reset();
        kelvo::CUserSetting::Release();
        engine::UserDefault::destroyInstance();
        director()->purge();
        // Emptied before the new folders are made: a plain assignment would construct the new
        // object first and run the old one's destructor after it.
        m_folders.reset();
        m_folders = std::make_unique<testsupport::ScopedFileFolders>();
        engine::FileUtils::shared().setSearchResolutionsOrder({""});
        // From here to the animation interval, the values are set to differ from what the launch
        // must leave (RGBA4444, premultiplied, no stats, 1/60), so the checks can't pass on
        // leftovers.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        engine::Texture2D::PVRImagesHavePremultipliedAlpha(false);
        director()->setDisplayStats(true);
        director()->setAnimationInterval(1.0 / 30);
        stubs::resetJournal();
        m_log.clear();
    }
    // The launch hook on a frame of w x h.
    void launch(float w, float h) {
        // The launch derives the design size from the frame, so the frame size must be set before
        // run().
        director()->getOpenGLView()->setFrameSize(w, h);
        m_app = std::make_unique<GameApplication>();
        EXPECT_TRUE(m_app->run());
    }
    std::unique_ptr<testsupport::ScopedFileFolders> m_folders;
    std::unique_ptr<GameApplication> m_app;
    testsupport::LogRecorder m_log;
};

}  // namespace

TEST_F(StartUpTest, LaunchStepsOverFrameSizes) {
    struct Row {
        float w, h;
        float designW, designH;
    };
    // The base is 640 x 960. A frame narrower than 2 : 3 keeps the width: 1080 x 1920 gives 640 *
    // 1920 / 1080 = 1137.78 high. A wider one keeps the height: 1536 x 2048 gives 960 * 1536 /
    // 2048 = 720 wide.
    const Row rows[] = {
        {640, 960, 640, 960},         // exactly 2 : 3
        {1080, 1920, 640, 1137.78f},  // height follows the aspect
        {1536, 2048, 720, 960},       // width follows the aspect
        {720, 1280, 640, 1137.78f},   // the host's surface
    };
    // The resource root comes first, then each folder with a slash added. The 16 entries are the
    // root and 15 folders, so a changed folder list fails here before any launch.
    std::vector<std::string> folders = {""};
    for (const char* folder : kelvo::kResourceFolders) folders.push_back(std::string(folder) + "/");
    ASSERT_EQ(16u, folders.size());
    EXPECT_EQ("pic_puzzle/role_figure/", folders.back());
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(int(row.w)) + "x" + std::to_string(int(row.h)));
        // The login comes before the kit calls are counted, so its own calls are not taken for the
        // launch's.
        channeltest::logIn("", "");
        fresh();
        const size_t kitCalls = channelkit::KitHost::journal().size();
        launch(row.w, row.h);
        engine::GLView* view = director()->getOpenGLView();
        // The table holds 1137.78 for 1137.777..., hence the tolerance.
        EXPECT_NEAR(row.designW, view->getDesignResolutionSize().width, 0.01);
        EXPECT_NEAR(row.designH, view->getDesignResolutionSize().height, 0.01);
        EXPECT_EQ(engine::ResolutionPolicy::ShowAll, view->getResolutionPolicy());
        EXPECT_EQ(view->getDesignResolutionSize(), director()->getWinSize());
        EXPECT_FALSE(director()->isDisplayStats());
        EXPECT_DOUBLE_EQ(1.0 / 60, director()->getAnimationInterval());
        EXPECT_TRUE(engine::FileUtils::shared().isPopupNotify());
        EXPECT_TRUE(engine::Texture2D::isPVRImagesPremultiplied());
        EXPECT_EQ(engine::PixelFormat::RGBA4444, engine::Texture2D::defaultAlphaPixelFormat());
        EXPECT_EQ(folders, engine::FileUtils::shared().getSearchResolutionsOrder());
        const std::vector<std::string> paths = engine::FileUtils::shared().getSearchPaths();
        ASSERT_EQ(2u, paths.size());
        // The order decides which copy of a file wins: the writable folder has to stand before the
        // other path.
        EXPECT_EQ(m_folders->writable(), paths[0]);
        EXPECT_EQ(3, engine::UserDefault::shared().getIntegerForKey("phonePlatform"));
        // The application is still alive here, so the file was written by the launch itself and
        // not by the flush at destruction.
        EXPECT_NE("", testsupport::readFile(m_folders->writable() + "UserDefault.txt")) << "flushed";
        const std::vector<std::string> packs = kelvo::UIMgr::GetInstance()->GetTexturePacks();
        EXPECT_NE(packs.end(), std::find(packs.begin(), packs.end(), "fight_scene"));
        EXPECT_NE(packs.end(), std::find(packs.begin(), packs.end(), "role_figure"));
        // The launch scene is the first scene.
        engine::Node* first = director()->getNextScene();
        ASSERT_NE(nullptr, first);
        ASSERT_EQ(1u, first->getChildrenCount());
        EXPECT_NE(nullptr, dynamic_cast<kelvo::LaunchLayer*>(first->getChildren()->objectAtIndex(0)));
        // A logged-in channel user needs no channel login.
        EXPECT_EQ(kitCalls, channelkit::KitHost::journal().size());
        const std::vector<std::string> lines = m_log.lines();
        ASSERT_FALSE(lines.empty());
        // fresh() emptied the log, so the first and last lines bracket everything logged since,
        // with the launch steps in between.
        EXPECT_NE(std::string::npos, lines.front().find("applicationDidFinishLaunching begin"));
        EXPECT_NE(std::string::npos, lines.back().find("applicationDidFinishLaunching end"));
        EXPECT_EQ(1, shelltest::countLines(m_log, "Analytics_Log: Add WritablePath [" + m_folders->writable() + "]"));
    }
}

TEST_F(StartUpTest, NoChannelUserStartsTheChannelLogin) {
    channeltest::logIn("", "");
    channeltest::logOut();
    const std::vector<std::string> before = channelkit::KitHost::journal();
    launch(640, 960);
    std::vector<std::string> after = channelkit::KitHost::journal();
    // The kit's journal runs on across calls. Cutting off as many entries as there were before the
    // launch leaves just the launch's own, which must be a single "login".
    after.erase(after.begin(), after.begin() + static_cast<long>(before.size()));
    EXPECT_EQ(std::vector<std::string>{"login"}, after) << "the kit is up: its login again";
}

TEST_F(StartUpTest, AFileInBothRootsIsTakenFromTheWritableOne) {
    // The launch sets up the search paths and folders that the lookups below depend on, so it
    // comes before them.
    launch(640, 960);
    shelltest::putFile(m_folders->resources(), "ini/both.ini", "package");
    shelltest::putFile(m_folders->writable(), "ini/both.ini", "downloaded");
    shelltest::putFile(m_folders->resources(), "script/game.js", "package");
    shelltest::putFile(m_folders->writable(), "script/game.js", "downloaded");
    // Drops the lookups cached so far, so that both names are searched again with the new files in
    // place.
    engine::FileUtils::shared().purgeCachedEntries();
    // "ini/both.ini" is found from the root itself, while "game.js" lies in script/ and needs a
    // resolution folder. The writable copy must win in both cases.
    for (const char* name : {"ini/both.ini", "game.js"}) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(engine::FileUtils::shared().getFileData(name, &bytes)) << name;
        EXPECT_EQ("downloaded", std::string(bytes.begin(), bytes.end())) << name;
    }
}

TEST_F(StartUpTest, DestroyingTheApplicationFlushesTheUserDefaults) {
    launch(640, 960);
    // Set after the launch has already flushed, so the key can reach the file only through a later
    // write, here the one at destruction.
    engine::UserDefault::shared().setIntegerForKey("unflushed", 7);
    m_app.reset();
    EXPECT_NE(std::string::npos, testsupport::readFile(m_folders->writable() + "UserDefault.txt").find("unflushed"));
}

TEST_F(StartUpTest, BackgroundAndForegroundPauseAndResumeEverySound) {
    launch(640, 960);
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.clearJournal();
    // The analytics journal is not cleared as the audio one is, so the two new calls are looked up
    // from this count on.
    const size_t analyticsBefore = analytics::MobClickCpp::journal().size();
    m_app->applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimationRunning());
    EXPECT_EQ((std::vector<std::string>{"pauseAllEffects", "pauseBackgroundMusic"}), audio.journal());
    audio.clearJournal();
    m_app->applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimationRunning());
    EXPECT_EQ((std::vector<std::string>{"resumeAllEffects", "resumeBackgroundMusic"}), audio.journal());
    const std::vector<std::string> calls = analytics::MobClickCpp::journal();
    // Checked with ASSERT because the next two lines index the vector at these places.
    ASSERT_EQ(analyticsBefore + 2, calls.size());
    EXPECT_EQ("applicationDidEnterBackground", calls[analyticsBefore]);
    EXPECT_EQ("applicationWillEnterForeground", calls[analyticsBefore + 1]);
}

namespace {

// Counts the notifications it gets; it derives from engine::Object so that its method can be
// registered as an observer selector.
class ForegroundListener : public engine::Object {
public:
    void heard(engine::Object*) { ++count; }
    int count = 0;
};

}  // namespace

// The renderer's entries as the platform calls them: the first init makes
// the one application; a later init (a new context) makes nothing and runs
// no launch hook, it restores GL state and tells the nodes.
TEST_F(StartUpTest, SecondRendererInitCreatesNothing) {
    auto context = gltest::createContext(32, 32);
    if (!context) return;
    // RendererInit makes the application in this test, so the fixture must not hold one already;
    // m_app stays empty throughout.
    ASSERT_EQ(nullptr, engine::Application::getInstance());
    ForegroundListener listener;
    engine::NotificationCenter::getInstance()->addObserver(
        &listener, static_cast<engine::SEL_CallFuncO>(&ForegroundListener::heard), "event_come_to_foreground", nullptr);
    kelvo::RendererInit(720, 1280);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(nullptr, dynamic_cast<GameApplication*>(app));
    EXPECT_EQ(engine::Size(720, 1280), director()->getOpenGLView()->getFrameSize());
    EXPECT_EQ(1, shelltest::countLines(m_log, "applicationDidFinishLaunching begin"));
    EXPECT_EQ(0, listener.count);
    engine::Scene* launchScene = director()->getNextScene();

    // A size unlike the first, so that an init which touched the view would show: the frame must
    // still read 720 x 1280. The same application and next scene must remain, and the listener
    // hears its first event.
    kelvo::RendererInit(1080, 1920);
    EXPECT_EQ(app, engine::Application::getInstance());
    EXPECT_EQ(1, shelltest::countLines(m_log, "applicationDidFinishLaunching begin"));
    EXPECT_EQ(engine::Size(720, 1280), director()->getOpenGLView()->getFrameSize()) << "no game state touched";
    EXPECT_EQ(launchScene, director()->getNextScene());
    EXPECT_EQ(1, listener.count);

    // Pause and resume reach the one application.
    kelvo::RendererPause();
    EXPECT_FALSE(director()->isAnimationRunning());
    kelvo::RendererResume();
    EXPECT_TRUE(director()->isAnimationRunning());
    // The listener lives on this test's stack, so it has to leave the notification center before
    // the test returns.
    engine::NotificationCenter::getInstance()->removeObserver(&listener, "event_come_to_foreground");
    // RendererInit made this object and m_app does not hold it, so the test deletes it. That
    // happens before TearDown removes the folders into which its destruction flushes the user
    // defaults.
    delete app;
}

TEST_F(StartUpTest, ASurfaceWithoutASizeMakesNothing) {
    // A zero width, a negative height and a width that is too large: one bad side is enough, even
    // when the other is usable.
    for (const auto& size : {std::pair<int, int>{0, 1280}, {720, -1}, {20000, 1280}}) {
        // Cleared for each size, so the count of one refusal below belongs to this call alone.
        m_log.clear();
        kelvo::RendererInit(size.first, size.second);
        EXPECT_EQ(nullptr, engine::Application::getInstance());
        EXPECT_EQ(1, shelltest::countLines(m_log, "RendererInit: refused a surface of " + std::to_string(size.first) +
                                                      " x " + std::to_string(size.second)));
    }
}
