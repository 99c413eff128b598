// The end of the first resource check: texture packs, the binding sets in
// order, the script engine and "game.js", once per process. Each test needs
// a process of its own (CTest runs every test alone).
#include <gtest/gtest.h>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "shell/AppDelegate.h"
#include "shell/ui/UIMgr.h"
#include "actor/qkSpriteFrameCacheLoader.h"
#include "support/EngineTest.h"

// Runs the hook that ends the first resource check and looks at the script host at the moment
// "game.js" is evaluated. SetUp lays out a texture pack and installs an eval hook that fills
// m_atRun; each test then writes its own "game.js", calls AppDidFinishResUpdate twice and reads
// the analytics lines from the log. The hook does its work once per process, so a second test in
// the same process is skipped.
FORMULA_TEST_ENVIRONMENT()

namespace {

// No frames at all: the tests only ask whether the pack was loaded, not what is in it.
const char* const kPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict></dict></plist>\n";

bool s_ranInThisProcess = false;

// What the script host had when "game.js" ran.
struct AtScriptRun {
    // Tells a script that never ran from one that ran with nothing in place, as the other fields
    // read the same in both cases.
    bool seen = false;
    std::vector<std::string> bindings;
    bool started = false;
    bool packLoaded = false;
};

class ResUpdateTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // GTEST_SKIP returns from SetUp, so nothing below it runs and the test body is left out;
        // TearDown still runs.
        if (s_ranInThisProcess) GTEST_SKIP() << "the hook works once per process: run this test alone";
        s_ranInThisProcess = true;
        // The "script/" entry lets the plain name "game.js" find the file the tests put at
        // script/game.js.
        engine::FileUtils::shared().setSearchResolutionsOrder({"", "script/"});
        shelltest::putFile(m_folders.resources(), "pic_pack/fight_scene__1.plist", kPlist);
        kelvo::UIMgr::GetInstance()->AddTexturePackDir("pic_puzzle/fight_scene");
        engine::ScriptHost::shared().setEvalHook([this](const std::string& text) {
            // Only a text that starts with "file:" and names game.js counts; the evalString call
            // in the first test must not overwrite the snapshot.
            if (text.find("file:") != 0 || text.find("game.js") == std::string::npos) return;
            m_atRun.seen = true;
            m_atRun.bindings = engine::ScriptHost::shared().registeredNames();
            m_atRun.started = engine::ScriptHost::shared().isStarted();
            m_atRun.packLoaded = qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/fight_scene__1.plist");
        });
    }
    void TearDown() override {
        // The eval hook holds this fixture's address and the host outlives the fixture, so it has
        // to be taken out here.
        engine::ScriptHost::shared().setEvalHook(nullptr);
        engine::FileUtils::shared().setSearchResolutionsOrder({""});
        qk::qkSpriteFrameCacheLoader::clear();
        EngineFixture::TearDown();
    }
    // The hook's own lines, in order.
    std::vector<std::string> analyticsLines() {
        std::vector<std::string> lines;
        for (const std::string& line : m_log.lines())
            if (line.find("Analytics_Log: ") != std::string::npos)
                lines.push_back(line.substr(line.find("Analytics_Log: ") + 15));
        return lines;
    }
    testsupport::ScopedFileFolders m_folders;
    testsupport::LogRecorder m_log;
    AtScriptRun m_atRun;
};

const std::vector<std::string> kBindings = {
    "core",       "extensions", "engine_script_extensions", "manual_extensions", "scene_reader", "system",
    "physics_2d", "opengl"};

}  // namespace

TEST_F(ResUpdateTest, PacksBindingsStartAndGameJsOnce) {
    shelltest::putFile(m_folders.resources(), "script/game.js", "var startedByTheHook = 40 + 2;\n");
    kelvo::AppDidFinishResUpdate();
    ASSERT_TRUE(m_atRun.seen) << "game.js ran";
    EXPECT_TRUE(m_atRun.packLoaded) << "the packs load first";
    EXPECT_EQ(kBindings, m_atRun.bindings) << "then the binding sets, in order";
    EXPECT_TRUE(m_atRun.started);
    EXPECT_EQ(42, engine::ScriptHost::shared().evalString("startedByTheHook").number);
    EXPECT_EQ((std::vector<std::string>{"AppDidFinishResUpdate [1]", "Suc"}), analyticsLines());

    // Later ends of a check only log.
    m_atRun = AtScriptRun();
    m_log.clear();
    kelvo::AppDidFinishResUpdate();
    EXPECT_FALSE(m_atRun.seen);
    EXPECT_EQ(kBindings, engine::ScriptHost::shared().registeredNames()) << "registered once";
    EXPECT_EQ((std::vector<std::string>{"AppDidFinishResUpdate [0]"}), analyticsLines());
}

TEST_F(ResUpdateTest, AFailingGameJsLogsFailedAndStartUpGoesOn) {
    shelltest::putFile(m_folders.resources(), "script/game.js", "throw new Error('broken pack');\n");
    kelvo::AppDidFinishResUpdate();
    EXPECT_TRUE(m_atRun.seen);
    EXPECT_EQ((std::vector<std::string>{"AppDidFinishResUpdate [1]", "Failed"}), analyticsLines());
    m_log.clear();
    // A failed script still uses up the one time: the second call logs [0] and no further
    // "Failed".
    kelvo::AppDidFinishResUpdate();
    EXPECT_EQ((std::vector<std::string>{"AppDidFinishResUpdate [0]"}), analyticsLines());
}
