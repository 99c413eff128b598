// The update manager's two checks with the real downloader against the
// scripted content server: notifications by pass and login state, what the
// waiting indicator shows and the tips shown; the script start's own log line
// shows each end of a patch pass.
#include "shell/platform/UpdateMgr.h"

#include <algorithm>
#include <chrono>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "shell/Singleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/WaitingLayer.h"
#include "shell/ui/WaitingMgr.h"
#include "stubs/StubJournal.h"
#include "support/DownloadFixture.h"
#include "support/EngineTest.h"
#include "support/ScriptedHttpServer.h"
#include "support/ZipFixture.h"

using kelvo::UpdateMgr;
using testsupport::ScriptedHttpServer;

// The end of a patch pass starts the script engine: the program owns it.
FORMULA_TEST_ENVIRONMENT()

namespace {

// Folds a notification's id and argument into one number, so a single vector compare checks ids,
// arguments and order together. Id 39 with argument 0 is stored as 3900.
struct RecordingObserver : Observer {
    void OnNotify(int id, long arg) override { ids.push_back(id * 100 + static_cast<int>(arg)); }
    std::vector<int> ids;  // id * 100 + argument
};

// Each test gets its own manager, observer and server, so flags and request counts start fresh.
// The string and waiting managers are process-wide and are released in SetUp and TearDown instead.
class UpdateMgrTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        ASSERT_GT(server.port(), 0);
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        // This text comes back as the "Tip No network" the tests expect. It is written before the
        // string manager is released, so a manager built later finds the file.
        shelltest::putFile(folders->resources(), "ini/strRes.ini", "texts\nSTR_ERROR_NO_NET_TIP=No network\n");
        kelvo::CStringMgr::Release();
        kelvo::CWaitingMgr::Release();
        UpdateMgr::setContentBaseUrl(server.url(""));
        downloader = std::make_unique<qk::qkResourceDownload>();
        manager.setDownloader(downloader.get());
        manager.AddObserver(&observer);
    }
    void TearDown() override {
        // The download thread is stopped first, while its delegate (the manager), the observer and
        // the folders it stores into still exist. Removing the folders earlier would pull them
        // from under a running download.
        downloader->shutdown();
        manager.DelObserver(&observer);
        downloader.reset();
        kelvo::CWaitingMgr::Release();
        kelvo::CStringMgr::Release();
        folders.reset();
        RunningSceneFixture::TearDown();
    }
    // Versions: the server's "major.minor" and the local copies (null: none).
    void versions(const char* remote, const char* mainVer, const char* patchVer) {
        // The remote text is "major.minor": in "2.5" the 2 is held against main.ver and the 5
        // against patch.ver.
        ScriptedHttpServer::Behaviour b;
        b.versionText = remote;
        b.package = testsupport::zipBytes(folders->resources() + "s.zip", {{"patch.ver", "9"}});
        server.setBehaviour(b);
        // A null leaves the file unwritten but does not delete an old one, so "none" holds just in
        // fresh folders.
        if (mainVer) testsupport::writeFile(folders->resources() + "main.ver", mainVer);
        if (patchVer) testsupport::writeFile(folders->resources() + "patch.ver", patchVer);
    }
    // Ticks (bounded) until the downloader's runs are over and its queue is empty.
    bool settle() {
        // One pass can start another: when the main pack is current, handling its messages starts
        // the patch check. So after the frames drain the queue the loop looks again instead of
        // stopping at the first ended thread. Ten rounds, each with at most 1000 frames, bound the
        // wait; false means the downloader did not come to rest.
        for (int round = 0; round < 10; ++round) {
            bool ended = testsupport::waitDownloadThread(*downloader, std::chrono::seconds(20));
            if (!ended) return false;
            for (int i = 0; i < 1000 && downloader->queuedMessages() > 0; ++i) frame(1.0f / 60);
            if (!downloader->IsRunning() && downloader->queuedMessages() == 0) return true;
        }
        return false;
    }
    // The script start's lines ("AppDidFinishResUpdate [1]" the first time).
    std::vector<std::string> resUpdateLines() {
        // Cuts off whatever the log puts before the marker, so a line compares equal to
        // "AppDidFinishResUpdate [0]".
        std::vector<std::string> lines;
        for (const std::string& line : log.lines())
            if (line.find("AppDidFinishResUpdate [") != std::string::npos)
                lines.push_back(line.substr(line.find("AppDidFinishResUpdate [")));
        return lines;
    }

    // Declared first and so destroyed last: the server outlives the downloader that talks to it.
    ScriptedHttpServer server;
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
    tiptest::TipStage m_tips;
    std::unique_ptr<qk::qkResourceDownload> downloader;
    UpdateMgr manager;
    RecordingObserver observer;
    stubs::ScopedJournal journal;
    testsupport::LogRecorder log;
};

// "status <s> text <t>" of the waiting layer.
std::string waiting() {
    const kelvo::WaitingLayer* layer = kelvo::CWaitingMgr::GetInstance()->GetWaitingLayer();
    return "status " + std::to_string(layer->GetStatus()) + " text " + std::to_string(layer->GetTextType());
}

TEST_F(UpdateMgrTest, FirstCheckConfiguresTheDownloaderAndTheWaitingIndicator) {
    versions("2.5", "1", "5");
    EXPECT_TRUE(manager.initInfo());
    // The state is set after the check began and still decides the notification, since results
    // wait in the downloader's queue until settle() runs frames.
    manager.setLoginState(UpdateMgr::LOGIN_OPENED);
    EXPECT_EQ(downloader->getConnectionTimeout(), 5u);
    EXPECT_EQ(downloader->getPackType(), 0);
    EXPECT_EQ(std::string(downloader->getPackageUrl().c_str()), server.url("and_main.zip"));
    EXPECT_EQ(std::string(downloader->getVersionFileUrl().c_str()), server.url("and_ver.json"));
    EXPECT_EQ(std::string(downloader->getStoragePath().c_str()), folders->writable() + "and_main.zip");
    EXPECT_EQ(downloader->getDelegate(), &manager);
    EXPECT_EQ(waiting(), "status 2 text 1") << "a system wait with the version-check text";
    EXPECT_EQ(stubs::journal(), std::vector<std::string>{});
    EXPECT_TRUE(
        log.contains("UpdateMgr::initInfo [" + server.url("and_main.zip") + "] [" + server.url("and_ver.json") + "]"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(observer.ids, std::vector<int>{3300});
    EXPECT_FALSE(manager.isUpdateOver());
    // Only the version file and the size: the check downloads nothing.
    EXPECT_EQ(server.requestLines(), (std::vector<std::string>{"GET /and_ver.json", "HEAD /and_main.zip"}));
}

// Traced rows: with server "2.5", main.ver "2" and patch.ver "4" the main pass finds 2 equal to 2
// and goes on; the patch pass finds 5 above 4 and notifies 33 after two version fetches. With
// main.ver "1" the check stops after one fetch. State 0 silences the 33, and the tip in the
// no-network rows, but not the 39.
TEST_F(UpdateMgrTest, PassesLoginStatesAndOutcomesAsOneTable) {
    const std::string tip = "Tip No network";
    const char* const waits = "status 2 text 1";  // the check's system wait stays
    const char* const ended = "status 0 text 0";
    struct Case {
        const char* name;
        const char* remote;
        const char* mainVer;
        const char* patchVer;
        int loginState;
        std::vector<int> notifications;
        std::vector<std::string> neighbours;
        // Version files fetched, and the waiting layer afterwards.
        size_t checks;
        const char* waitingAfter;
        // The expected isUpdateOver(): true once the patch pass was reached, even if that pass
        // found a newer pack or had no network.
        bool patchPass;
    } cases[] = {
        {"both current, state 1", "2.5", "2", "5", 1, {3900, 3500}, {"AppDidFinishResUpdate"}, 2, waits, true},
        {"both current, state 2", "2.5", "2", "5", 2, {3900, 3500, 3600}, {"AppDidFinishResUpdate"}, 2, waits, true},
        {"both current, state 3", "2.5", "2", "5", 3, {3900, 3500, 3700}, {"AppDidFinishResUpdate"}, 2, waits, true},
        {"both current, state 0", "2.5", "2", "5", 0, {3900, 3500}, {"AppDidFinishResUpdate"}, 2, waits, true},
        {"main newer, state 1", "2.5", "1", "5", 1, {3300}, {}, 1, waits, false},
        {"main newer, state 0", "2.5", "1", "5", 0, {}, {}, 1, waits, false},
        {"patch newer, state 2", "2.5", "2", "4", 2, {3300}, {}, 2, waits, true},
        {"patch newer, state 0", "2.5", "2", "4", 0, {}, {}, 2, waits, true},
        {"no network, state 1", "abc", nullptr, nullptr, 1, {3900}, {"AppDidFinishResUpdate", tip}, 2, waits, true},
        {"no network, state 2", "abc", nullptr, nullptr, 2, {3900}, {"AppDidFinishResUpdate", tip}, 2, ended, true},
        {"no network, state 3", "abc", nullptr, nullptr, 3, {3900}, {"AppDidFinishResUpdate", tip}, 2, waits, true},
        {"no network, state 0", "abc", nullptr, nullptr, 0, {3900}, {"AppDidFinishResUpdate"}, 2, waits, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops a run of the previous case before its folders are replaced under it.
        downloader->shutdown();
        // Destroyed before the next folders are built; a plain assignment would construct the new
        // ones first and destroy the old ones after.
        folders.reset();
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        shelltest::putFile(folders->resources(), "ini/strRes.ini", "texts\nSTR_ERROR_NO_NET_TIP=No network\n");
        kelvo::CStringMgr::Release();
        // Without this the previous case's patch-pass flag and login state would carry over, and
        // the check would start with the patch pack.
        manager.reset();
        kelvo::CWaitingMgr::Release();
        observer.ids.clear();
        stubs::resetJournal();
        tiptest::clear();
        log.clear();
        versions(c.remote, c.mainVer, c.patchVer);
        // The server's request record runs on across the cases, so each case is counted as a
        // difference.
        const size_t fetchedBefore = server.countRequests("GET", ".json");
        manager.initInfo();
        manager.setLoginState(c.loginState);
        ASSERT_TRUE(settle());
        EXPECT_EQ(observer.ids, c.notifications);
        bool scriptStep = false;
        std::vector<std::string> untipped;
        for (const std::string& line : c.neighbours)
            if (line == "AppDidFinishResUpdate")
                scriptStep = true;
            else if (line != tip)
                untipped.push_back(line);
        EXPECT_EQ(stubs::journal(), untipped);
        EXPECT_EQ(scriptStep ? 1u : 0u, resUpdateLines().size());
        EXPECT_EQ(server.countRequests("GET", ".json") - fetchedBefore, c.checks);
        EXPECT_EQ(waiting(), c.waitingAfter);
        const bool tipped = std::find(c.neighbours.begin(), c.neighbours.end(), tip) != c.neighbours.end();
        EXPECT_EQ(tiptest::shown(), tipped ? std::vector<std::string>{tip} : std::vector<std::string>{});
        EXPECT_EQ(manager.isUpdateOver(), c.patchPass);
    }
}

TEST_F(UpdateMgrTest, PatchNewerRightAfterAMainDownloadNotifies38) {
    versions("2.5", "1", "4");
    manager.initInfo();
    manager.setLoginState(UpdateMgr::LOGIN_OPENED);
    ASSERT_TRUE(settle());
    EXPECT_EQ(observer.ids, std::vector<int>{3300});
    // The update dialog's main download has installed version 2.
    testsupport::writeFile(folders->writable() + "main.ver", "2");
    // Starts the patch pass directly, without a second main check. The local patch 4 is below the
    // server's 5, which is reported as 38 here, while the initInfo() at the end reports the same
    // finding as 33.
    manager.updateSmallPackage();
    EXPECT_EQ(downloader->getPackType(), 1);
    EXPECT_EQ(std::string(downloader->getPackageUrl().c_str()), server.url("and_patch.zip"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(observer.ids, (std::vector<int>{3300, 3800}));
    EXPECT_TRUE(manager.isUpdateOver());
    // A later check of the patch pack announces with 33.
    manager.initInfo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(observer.ids, (std::vector<int>{3300, 3800, 3300}));
}

// The first initInfo() runs the main and the patch pass, the second just the patch pass: 2 + 1 = 3
// version fetches, and 39, 35, 36 once for each patch pass.
TEST_F(UpdateMgrTest, EveryPatchPassEndStartsTheScriptsStep) {
    versions("2.5", "2", "5");
    manager.initInfo();
    manager.setLoginState(UpdateMgr::LOGIN_ENTER_GAME);
    ASSERT_TRUE(settle());
    // Entering the game again checks the patch pack only.
    manager.initInfo();
    ASSERT_TRUE(settle());
    // Both ends reach the script step; the engine starts once per process
    // (the first end, unless an earlier test of this program started it).
    const std::vector<std::string> ends = resUpdateLines();
    ASSERT_EQ(2u, ends.size());
    EXPECT_EQ("AppDidFinishResUpdate [0]", ends[1]);
    EXPECT_EQ(observer.ids, (std::vector<int>{3900, 3500, 3600, 3900, 3500, 3600}));
    EXPECT_EQ(server.countRequests("GET", ".json"), 3u);
}

TEST_F(UpdateMgrTest, ResetClearsTheFlagsAndTheLoginState) {
    versions("2.5", "2", "5");
    manager.initInfo();
    manager.setLoginState(UpdateMgr::LOGIN_CHANGE_ACCOUNT);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(manager.isUpdateOver());
    manager.reset();
    EXPECT_FALSE(manager.isUpdateOver());
    EXPECT_EQ(manager.getLoginState(), UpdateMgr::LOGIN_NONE);
    // After a finished patch pass initInfo() would check the patch pack, type 1. Type 0 shows that
    // reset() sent it back to the main pack. The type is set before any frame runs, so no settle()
    // is needed.
    manager.initInfo();
    EXPECT_EQ(downloader->getPackType(), 0);
}

TEST_F(UpdateMgrTest, ErrorMessageIsTheNoNetworkTip) {
    manager.errorMsg();
    EXPECT_EQ(tiptest::shown(), std::vector<std::string>{"Tip No network"});
    EXPECT_EQ(stubs::journal(), std::vector<std::string>{});
}

// The login state is still LOGIN_NONE because the fixture's tests drive their own manager, not
// this shared object. A new test here that uses the singleton has to reset it afterwards.
TEST(UpdateMgrSingleton, OneInstance) {
    EXPECT_EQ(Singleton<UpdateMgr>::getObject(), Singleton<UpdateMgr>::getObject());
    EXPECT_EQ(Singleton<UpdateMgr>::getObject()->getLoginState(), UpdateMgr::LOGIN_NONE);
}

}  // namespace
