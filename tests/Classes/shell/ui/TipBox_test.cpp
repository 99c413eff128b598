// The free tip entry points on the real layer, without a GL context: the
// text as it stands, the sound of the one-text form only, a tip that cannot
// be built, its second of life, and a tip attached while a fade runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "shell/platform/GameSound.h"
#include "shell/screens/SceneFactory.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using Lines = std::vector<std::string>;
using kelvo::UIMgr;

namespace {

class TipBoxTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        shelltest::putFile(m_folders.resources(), kelvo::GameSound::kSoundIni, "[Res]\nSOUND_TIP=sound/tip.wav\n");
        shelltest::putFile(m_folders.resources(), "sound/tip.wav", "RIFF");
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        RunningSceneFixture::TearDown();
    }
    static int tipSounds() {
        Lines j = engine::AudioEngine::shared().journal();
        engine::AudioEngine::shared().clearJournal();
        return static_cast<int>(std::count_if(j.begin(), j.end(), [](const std::string& line) {
            return line.rfind("playEffect sound/tip.wav loop=0 -> ", 0) == 0;
        }));
    }
    testsupport::ScopedFileFolders m_folders;
};

class StagedTipBoxTest : public TipBoxTest {
protected:
    tiptest::TipStage m_tips;
};

}  // namespace

TEST_F(StagedTipBoxTest, TheOneTextFormShowsTheTextAsItStandsAndSounds) {
    kelvo::TipBox("100%s%n {red}", true);
    kelvo::TipBox("STR_TIP", false);  // no text-key lookup; the flag changes nothing
    kelvo::TipBox(nullptr, true);     // an empty tip still shows
    EXPECT_EQ((Lines{"Tip 100%s%n {red}", "Tip STR_TIP", "Tip "}), tiptest::shown());
    EXPECT_EQ(3, tipSounds());
    for (kelvo::TipLayer* tip : tiptest::tipLayers()) EXPECT_EQ(scene, tip->getParent());
}

TEST_F(StagedTipBoxTest, TheTemplateFormIsSilent) {
    kelvo::TipBox("", "a", "b");
    kelvo::TipBox("Missing", "lent", nullptr);
    EXPECT_EQ((Lines{"Tip a | b", "Tip Missing: lent"}), tiptest::shown());
    EXPECT_EQ(0, tipSounds());
}

TEST_F(StagedTipBoxTest, EachLivesOneSecondFromItsEntry) {
    kelvo::TipBox("first", true);
    run(0.5f);
    kelvo::TipBox("", "second", "");
    run(0.48f);
    EXPECT_EQ((Lines{"Tip first", "Tip second"}), tiptest::shown());
    run(0.05f);
    EXPECT_EQ((Lines{"Tip second"}), tiptest::shown());
    run(0.5f);
    EXPECT_EQ(Lines{}, tiptest::shown());
}

TEST_F(TipBoxTest, ATipThatCannotBeBuiltIsNotShown) {
    // No tip sections in the layout: the background cannot be built.
    CIniMgr::GetInstance()->Reload(tiptest::kLayoutFile);
    testsupport::LogRecorder log;
    kelvo::TipBox("lost", true);
    kelvo::TipBox("Lucky", "lost", "too");
    EXPECT_EQ(Lines{}, tiptest::shown());
    EXPECT_EQ(0u, scene->getChildrenCount());
    EXPECT_EQ(1, shelltest::countLines(log, "tip Stardard: background TipBg not built"));
    EXPECT_EQ(1, shelltest::countLines(log, "tip Lucky: background TipBg not built"));
}

TEST_F(StagedTipBoxTest, ATipShownWhileAFadeRunsClosesBeforeItEnds) {
    // Shown before the fade's first frame, in its first half (the entered
    // scene still hidden) and in its second: each on the scene being
    // entered, gone a second later while the fade still runs.
    UIMgr* ui = UIMgr::GetInstance();
    director()->purge();
    director()->startAnimation();
    ui->RunWithScene(17, 0);
    frame(0);
    for (float after : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(after);
        ui->ReplaceScene(24, 6, 0, true);
        engine::Node* next = ui->GetCurrentSceneObject();
        run(after);
        kelvo::TipBox("reconnected", true);
        ASSERT_EQ((Lines{"Tip reconnected"}), tiptest::shown());
        ASSERT_EQ(1u, tiptest::tipLayers().size());
        EXPECT_EQ(next, tiptest::tipLayers()[0]->getParent()->getParent()) << "the entered scene's layout node";
        run(1.0f + 2.0f / 60);
        EXPECT_FALSE(ui->IsCurrentSceneStable()) << "the fade still runs";
        EXPECT_EQ(Lines{}, tiptest::shown());
        run(2.0f);
        ASSERT_TRUE(ui->IsCurrentSceneStable());
        ui->PopScene();
        run(2.5f);
    }
}

TEST_F(StagedTipBoxTest, ATipShownInASecondFadeClosesOnTheSceneEntered) {
    // A fade asked for while another runs: the first one's end must not put
    // its own scene back over the one entered, taking the tip with it.
    UIMgr* ui = UIMgr::GetInstance();
    director()->purge();
    director()->startAnimation();
    ui->RunWithScene(17, 0);
    frame(0);
    ui->ReplaceScene(24, 6, 0, true);
    run(1.5f);
    ui->ReplaceScene(5, 6, 0, true);
    engine::Node* entered = ui->GetCurrentSceneObject();
    frame(1.0f / 60);
    kelvo::TipBox("reconnected", true);
    ASSERT_EQ(1u, tiptest::tipLayers().size());
    kelvo::TipLayer* tip = tiptest::tipLayers()[0];
    tip->retain();
    run(0.9f);  // past the first fade's end
    EXPECT_EQ((Lines{"Tip reconnected"}), tiptest::shown()) << "still on the scene entered";
    EXPECT_TRUE(tip->isRunning());
    run(0.1f + 2.0f / 60);
    EXPECT_EQ(nullptr, tip->getParent()) << "closed itself after 1 s";
    EXPECT_EQ(Lines{}, tiptest::shown());
    tip->release();
    run(2.5f);
    EXPECT_EQ(entered, director()->getRunningScene());
    EXPECT_EQ("at 5, 0, 6 back 24", navtest::where());
}
