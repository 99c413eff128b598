// The launch scene on the stepped clock: nothing before 0.03 s, then the
// launch-finished step, scene 37 built and initialised, recorded as the UI
// manager's current scene, and the 0.5 s fade to it; at the fade's end scene
// 37 starts the first resource check with login state 1.
#include "shell/screens/LaunchLayer.h"

#include "Classes/formulas/FormulaTestSupport.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Sprite.h"
#include "base/qkIntent.h"
#include "net/LoginSelectLayer.h"
#include "net/qkResourceDownload.h"
#include "shell/Singleton.h"
#include "shell/platform/UpdateMgr.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingLayer.h"
#include "shell/ui/WaitingMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/GLTestSupport.h"

// Scene 37's check ends in the script start (no content server: at once).
FORMULA_TEST_ENVIRONMENT()

namespace {

// The resource check's system wait (event 1) is on.
bool systemWait() { return kelvo::CWaitingMgr::GetInstance()->GetWaitingEvents().count(1) > 0; }

// The update manager and the UI manager are singletons that outlive a test, so SetUp clears their
// state and lends the update manager this fixture's downloader. TearDown stops the downloads and
// takes the pointer back before m_downloader is destroyed.
class LaunchTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kelvo::UpdateMgr* update = Singleton<kelvo::UpdateMgr>::getObject();
        update->reset();
        update->setDownloader(&m_downloader);
        // Empties the scene record, so the type 0 before the fade and the 37 after it do not
        // depend on an earlier test.
        kelvo::UIMgr::GetInstance()->SetCurrentSceneParam(kelvo::SCENE_PARAM());
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
    }
    void TearDown() override {
        m_downloader.shutdown();
        Singleton<kelvo::UpdateMgr>::getObject()->setDownloader(nullptr);
        qk::qkIntent::purgeShareIntent();
        EngineFixture::TearDown();
    }
    // The launch-finished step is recognised by the line it leaves in the log, so changing that
    // text breaks the timing checks.
    bool launchFinished() const { return m_log.contains("ADD_SHADER_IN_MANAGER"); }

    qk::qkResourceDownload m_downloader;
    stubs::ScopedJournal m_journal;
    testsupport::LogRecorder m_log;
};

}  // namespace

TEST_F(LaunchTest, WaitsThenFadesToSceneThirtySevenRecordedAsCurrent) {
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    engine::Scene* launch = kelvo::LaunchLayer::scene();
    ASSERT_NE(nullptr, launch);
    director()->runWithScene(launch);
    // A frame of zero length makes the launch scene the running one without using up any of the
    // 0.03 s.
    frame(0);
    EXPECT_EQ(launch, director()->getRunningScene());
    // 0.02 + 0.009 = 0.029 s stays just short of 0.03 s; the later frame of 0.002 brings it to
    // 0.031 s.
    frame(0.02f);
    frame(0.009f);
    EXPECT_FALSE(launchFinished()) << "nothing before 0.03 s";
    EXPECT_EQ(nullptr, director()->getNextScene());
    EXPECT_EQ(0, ui->GetCurrentSceneType());

    frame(0.002f);
    EXPECT_TRUE(launchFinished());
    // The director holds the transition as its next scene; scene 37 is wrapped inside it and is
    // reached through getInScene().
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getNextScene());
    ASSERT_NE(nullptr, fade);
    EXPECT_FLOAT_EQ(0.5f, fade->getDuration());
    auto* scene37 = dynamic_cast<kelvo::LoginSelectScene*>(fade->getInScene());
    ASSERT_NE(nullptr, scene37);
    auto* layer = dynamic_cast<kelvo::LoginSelectLayer*>(
        qk::qkIntent::shareIntent()->getObject(kelvo::LoginSelectScene::kRegistryName));
    EXPECT_NE(nullptr, layer) << "its OnInit ran";
    // Current in the manager from the start of the fade: type 37, init 0,
    // transition 0, nothing pushed.
    kelvo::SCENE_PARAM expected;
    expected.type = 37;
    EXPECT_EQ(expected, ui->GetCurrentSceneParam());
    EXPECT_TRUE(ui->GetSceneStack().empty());
    EXPECT_EQ(scene37, ui->GetCurrentSceneObject());
    EXPECT_FALSE(ui->IsCurrentSceneStable());
    EXPECT_FALSE(systemWait());

    // 0.45 s is short of the 0.5 s fade, and the further 0.1 s takes it to 0.55 s, past the end.
    // The system wait is still off in between, so the check does not start during the fade.
    run(0.45f);
    EXPECT_FALSE(ui->IsCurrentSceneStable()) << "still fading";
    EXPECT_FALSE(systemWait());
    run(0.1f);
    EXPECT_EQ(scene37, director()->getRunningScene());
    EXPECT_TRUE(ui->IsCurrentSceneStable());
    EXPECT_EQ(37, ui->GetCurrentSceneType());
    // The end of its enter transition: the check, then login state 1.
    EXPECT_EQ(1, kelvo::CWaitingMgr::GetInstance()->GetWaitingLayer()->GetTextType());
    EXPECT_TRUE(systemWait());
    // SetUp's reset() put the state back to LOGIN_NONE, so this value was set during the launch.
    EXPECT_EQ(kelvo::UpdateMgr::LOGIN_OPENED, Singleton<kelvo::UpdateMgr>::getObject()->getLoginState());
}

TEST_F(LaunchTest, TheSplashIsCentredAndStretchedOverTheVisibleArea) {
    // Where no GL context can be made the test returns here and passes with nothing checked.
    auto context = gltest::createContext(16, 16);
    if (!context) return;
    testsupport::ScopedFileFolders folders;
    std::vector<uint8_t> rgba(64 * 96 * 4, 255);
    engine::Image* picture = new engine::Image();
    ASSERT_TRUE(picture->initWithRawData(rgba.data(), 64, 96, false));
    ASSERT_TRUE(picture->saveToFile(folders.resources() + "Default@2x.png"));
    picture->release();
    engine::GLView* view = director()->getOpenGLView();
    view->setFrameSize(720, 1280);
    // 640 x 1280 / 720 = 1137.78, so the design has the same shape as the frame and ShowAll leaves
    // no bars worth noting.
    view->setDesignResolutionSize(640, 1137.78f, engine::ResolutionPolicy::ShowAll);
    // Has to come before create(): the splash is measured right after it, with no frame run in
    // between, so the sizes must already be in place.
    director()->resetWinSize();
    kelvo::LaunchLayer* layer = kelvo::LaunchLayer::create();
    ASSERT_NE(nullptr, layer);
    ASSERT_EQ(1u, layer->getChildrenCount());
    auto* splash = dynamic_cast<engine::Sprite*>(layer->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, splash);
    const engine::Size visible = director()->getVisibleSize();
    const engine::Point origin = director()->getVisibleOrigin();
    // About 640 / 64 = 10 across and 1137.78 / 96 = 11.85 down: each axis has its own scale, and
    // the picture's proportions are not kept.
    EXPECT_FLOAT_EQ(visible.width / 64, splash->getScaleX());
    EXPECT_FLOAT_EQ(visible.height / 96, splash->getScaleY());
    EXPECT_EQ(engine::Point(origin.x + visible.width / 2, origin.y + visible.height / 2), splash->getPosition());
    EXPECT_EQ(engine::Point(0.5f, 0.5f), splash->getAnchorPoint());
    EXPECT_EQ(0, splash->getZOrder());
}
