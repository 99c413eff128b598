// Scene 37 on the offscreen GL context: what each notification of the update
// manager and the channel kit does by login state and stored account, the
// start button's two faces, the version label, the update offer.
#include "net/LoginSelectLayer.h"

#include <gtest/gtest.h>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/net/LoginScreensTestSupport.h"
#include "Classes/shell/LoginTestSupport.h"
#include "support/DownloadFixture.h"
#include "engine/input/Control.h"
#include "engine/input/MenuItem.h"
#include "engine/services/FileUtils.h"
#include "io/qkIniFile.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"
#include "text/qkTextLabel.h"

using kelvo::LoginSelectLayer;
using kelvo::UpdateMgr;
using loginscreens::Lines;

// The end of the first resource check starts the script engine.
FORMULA_TEST_ENVIRONMENT()

namespace {

// These tests drive scene 37 and its download dialog with notifications, taps and direct
// callbacks, then read the result from outside: pixel colours, the lines of effects(), log text
// and the downloader's delegate. A test sets the stored account and the channel user, enters the
// scene through open(), and then triggers one step at a time. The scene, the dialog, the update
// manager and the test share one downloader, and whoever is its delegate hears how a run ends. The
// dialog tests therefore let the scene's own checks finish before they open a dialog.
constexpr uint32_t kBackground = 0x336633FF;
constexpr uint32_t kChange = 0xAA3333FF;
constexpr uint32_t kButton = 0xDDDD44FF;
constexpr uint32_t kFaceAccount = 0x44AADDFF;
constexpr uint32_t kFaceNull = 0xDD4477FF;

class LoginSelectTest : public loginscreens::LoginScreenTest {
protected:
    // The faces and server names come in pairs two units apart (60 and 58, 100 and 98). Their
    // coordinates count from the start button, not from the layer: x=120 here is probed at x=320
    // by face().
    std::string layout() const override {
        return "[loginBgImg]\nNodeType=1\nValue=pic/bg.png\nx=320\ny=480\nAnchorType=5\n"
               "[changeAccount]\nNodeType=4\nValue=pic/change.png\nx=560\ny=900\nAnchorType=5\n"
               "[login_StrStart]\nNodeType=1\nValue=pic/face.png\nx=120\ny=60\nAnchorType=5\n"
               "[login_StrStart2]\nNodeType=1\nValue=pic/face.png\nx=120\ny=58\nAnchorType=5\n"
               "[login_StrStartNull]\nNodeType=1\nValue=pic/null.png\nx=120\ny=60\nAnchorType=5\n"
               "[login_StrStartNull2]\nNodeType=1\nValue=pic/null.png\nx=120\ny=58\nAnchorType=5\n"
               "[LoginSelectLayerServerName]\nNodeType=2\nx=120\ny=100\n"
               "[LoginSelectLayerServerName2]\nNodeType=2\nx=120\ny=98\n"
               "[VersionInfo]\nNodeType=2\nx=560\ny=40\n";
    }
    // The doubled backslash keeps a literal \n inside the tip's text, while the single ones end an
    // entry. With one backslash the tip would break into two lines of the file and lose its second
    // half.
    std::string texts() const override {
        return "STR_VERSION_FORMAT=res %s build %s\n"
               "STR_CLIENT_NEED_UPDATE=Update\n"
               "STR_CLIENT_NEED_UPDATE_TIP=Get %s\\nnow %d\n"
               "STR_ERROR_NO_NET_TIP=No network\n";
    }
    // Each picture is one flat colour of its own, so a single pixel tells which of them is on top
    // at that point. A new picture needs a colour that no other one uses.
    std::vector<Picture> pictures() const override {
        return {page("pic/bg.png", 0x33, 0x66, 0x33),        {"pic/change.png", 0xAA, 0x33, 0x33, 80, 60},
                {"btn_big.png", 0xDD, 0xDD, 0x44, 240, 180}, {"btn_big2.png", 0xBB, 0xBB, 0x33, 240, 180},
                {"pic/face.png", 0x44, 0xAA, 0xDD, 160, 40}, {"pic/null.png", 0xDD, 0x44, 0x77, 160, 40}};
    }
    // The journal is emptied after the scene is entered, so what entering it recorded does not
    // count as an effect of the test's own step. The result is null when the scene could not be
    // entered, hence the assertion in tests that use the layer.
    LoginSelectLayer* open() {
        engine::Node* scene = enter(kelvo::LoginSelectScene::kSceneId);
        stubs::resetJournal();
        return scene ? find<LoginSelectLayer>(scene) : nullptr;
    }
    // The login event belongs to the channel kit and goes out from its singleton; every other id
    // goes out from the update manager. Both pass 0 as the second argument.
    static void notify(int id) {
        if (id == PluginChannel::kLoginEvent)
            PluginChannel::getInstance()->NotifyObserver(id, 0);
        else
            Singleton<UpdateMgr>::getObject()->NotifyObserver(id, 0);
    }
    // The start button's face at its middle (the layer drawn alone).
    uint32_t face(LoginSelectLayer* layer) { return probe(layer, 320, 60); }
};

TEST_F(LoginSelectTest, TheFirstFaceIsTheNullPairAndTheCheckStartsWithLoginStateOne) {
    if (!m_context) return;
    // The account is stored before the scene opens, and the null face still shows: opening alone
    // does not read it.
    engine::UserDefault::shared().setStringForKey("userName", "alice");
    LoginSelectLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(layer, qk::qkIntent::shareIntent()->getObject("LoginSelectLayer"));
    EXPECT_EQ(UpdateMgr::LOGIN_OPENED, Singleton<UpdateMgr>::getObject()->getLoginState());
    EXPECT_TRUE(gltest::near(kFaceNull, face(layer))) << "the account is read after the check";
    // This point lies on the 240 by 180 button but beside its face. The face is 160 by 40 around
    // 320, 60, so it covers x 240 to 400 and y 40 to 80, and 220, 150 is outside both ranges.
    EXPECT_TRUE(gltest::near(kButton, probe(layer, 220, 150)));
    EXPECT_TRUE(gltest::near(kBackground, probe(layer, 40, 480)));
    // A channel user is logged in: the change-account button shows.
    EXPECT_TRUE(gltest::near(kChange, probe(layer, 560, 900)));
    EXPECT_TRUE(m_log.contains("Analytics_Log: VersionInfo: [0.0][1000]"));
    ASSERT_NE(nullptr, layer->GetVersionLabel());
    EXPECT_STREQ("res 0.0 build 1000", layer->GetVersionLabel()->getString());
}

TEST_F(LoginSelectTest, WithoutAChannelUserTheChangeAccountButtonWaitsForTheLogin) {
    if (!m_context) return;
    // The fixture has already logged a channel user in, so the logout must come before the scene
    // opens, or the button would show from the start.
    channeltest::logOut();
    LoginSelectLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(gltest::near(kBackground, probe(layer, 560, 900)));
    notify(PluginChannel::kLoginEvent);
    EXPECT_TRUE(m_log.contains("SDK login success"));
    EXPECT_TRUE(gltest::near(kChange, probe(layer, 560, 900)));
}

// Each row sends one notification to a freshly opened scene and compares the whole list of
// effects, so an extra request, tip or box fails the row just as a missing one does.
TEST_F(LoginSelectTest, NotificationsByStoredAccountAndChannelUser) {
    if (!m_context) return;
    struct Row {
        const char* name;
        int id;
        bool channelUser;
        const char* account;
        Lines effects;
        bool channelLoginStarted;
    };
    // The line for a scene that was not left: the game stands at 37 with 17 behind it, the scene
    // each row starts from. A row that moves on to the login screen reads 31 with 37 behind it
    // instead.
    const std::string kStays = "at 37, 0, 0 back 17";
    const Row rows[] = {
        {"33 with no known size offers nothing", UpdateMgr::NOTIFY_NEED_UPDATE, true, "alice", {kStays}, false},
        {"36 without a channel user: the channel login", UpdateMgr::NOTIFY_ENTER_GAME, false, "alice", {kStays}, true},
        {"36 without an account: the login screen",
         UpdateMgr::NOTIFY_ENTER_GAME,
         true,
         "",
         {"at 31, 0, 0 back 37"},
         false},
        {"36 with an account: the login driver",
         UpdateMgr::NOTIFY_ENTER_GAME,
         true,
         "alice",
         {logintest::sentGateQuery("alice", "sealed-pw"), kStays},
         false},
        {"37: the login screen", UpdateMgr::NOTIFY_CHANGE_ACCOUNT, true, "alice", {"at 31, 0, 0 back 37"}, false},
    };
    navtest::StandIns<31> loginStandIn;
    // The stored password has to match the one in the expected gate query of the row that logs in
    // with an account.
    ASSERT_TRUE(kelvo::CredentialStore::Shared().Put("userPwd", "sealed-pw"));
    for (const Row& row : rows) {
        if (row.channelUser)
            channeltest::logIn("", "");
        else
            channeltest::logOut();
        // Navigation starts over for each row, because an earlier row may have ended in scene 31
        // and the expected lines name the scene behind the current one.
        navtest::start({17});
        engine::UserDefault::shared().setStringForKey("userName", row.account);
        LoginSelectLayer* layer = open();
        ASSERT_NE(nullptr, layer) << row.name;
        // The account is read by a check without a new version.
        notify(UpdateMgr::NOTIFY_NO_NEW_VERSION);
        // A precondition of the row: the layer works from the name it has read, so a wrong name
        // here would make the effects below meaningless.
        EXPECT_EQ(row.account, layer->GetUserName()) << row.name;
        // The log and the pending effects of opening and of the first notification are thrown
        // away. The call to effects() is made for its clearing, and what follows belongs to the
        // row's own notification.
        m_log.clear();
        (void)effects();
        notify(row.id);
        EXPECT_EQ(row.effects, effects()) << row.name;
        EXPECT_EQ(row.channelLoginStarted, m_log.contains("PluginChannel login begin")) << row.name;
    }
}

TEST_F(LoginSelectTest, ACheckWithoutNewVersionShowsTheStoredAccountsFace) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("userName", "alice");
    LoginSelectLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    notify(UpdateMgr::NOTIFY_NO_NEW_VERSION);
    EXPECT_TRUE(gltest::near(kFaceAccount, face(layer)));
    // The same layer gets a second check after the name was emptied. The face must go back to the
    // null pair, which shows that the account is read at each such notification and not kept from
    // the first.
    engine::UserDefault::shared().setStringForKey("userName", "");
    notify(UpdateMgr::NOTIFY_NO_NEW_VERSION);
    EXPECT_TRUE(gltest::near(kFaceNull, face(layer)));
}

TEST_F(LoginSelectTest, StartAndChangeAccountCheckWithTheirLoginStates) {
    if (!m_context) return;
    LoginSelectLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    UpdateMgr* update = Singleton<UpdateMgr>::getObject();
    // Each tap leaves its own login state in the update manager, which replaces the state of the
    // tap before. That state is what tells the two buttons' checks apart.
    tap(320, 90);
    EXPECT_EQ(UpdateMgr::LOGIN_ENTER_GAME, update->getLoginState());
    tap(560, 900);
    EXPECT_EQ(UpdateMgr::LOGIN_CHANGE_ACCOUNT, update->getLoginState());
}

}  // namespace

// ---- the download dialog ----

namespace {

// Adds the dialog to scene 37's fixture. Its helpers separate two moments: a run of the downloader
// ending on its thread, and its messages being heard by the delegate when frames are stepped.
// Tests that call a callback by hand use waitRun(), so the real outcome does not interfere.
class UpdateDialogTest : public LoginSelectTest {
protected:
    // The scene's own sections stay in, since these tests open scene 37 before the dialog.
    std::string layout() const override {
        return LoginSelectTest::layout() + "[updateProcessSize]\nNodeType=2\nx=320\ny=400\n" +
               "[updateCurProcess]\nNodeType=2\nx=320\ny=440\n" +
               "[updateGameSlider]\nNodeType=17\nbg=pic/face.png\nthumb=pic/null.png\nprogress=pic/face.png\n";
    }
    // Open, and held by the test (closing lets the stage drop it).
    kelvo::updateGameProcess* openDialog() {
        auto* dialog = kelvo::updateGameProcess::create();
        if (!dialog) return nullptr;
        dialog->open(true, false);
        // The extra reference keeps the pointer valid after the dialog closes, so that isOpened()
        // and late callbacks can still be tried on it. TearDown() gives it back.
        dialog->retain();
        m_dialogs.push_back(dialog);
        return dialog;
    }
    void TearDown() override {
        // The test's references go before the base tears down the stage and shuts the downloader
        // down, so no dialog outlives them on the test's account.
        for (kelvo::updateGameProcess* dialog : m_dialogs) dialog->release();
        m_dialogs.clear();
        LoginSelectTest::TearDown();
    }
    std::vector<kelvo::updateGameProcess*> m_dialogs;
    // No content server: every run of the downloader fails on the version
    // file. Waits (bounded) for the run, then lets its messages be heard.
    void finishRun() {
        testsupport::waitDownloadThread(m_downloader, std::chrono::milliseconds(20000));
        // Messages wait in a queue until a frame is stepped. The limit of 1000 frames, nearly 17
        // seconds of game time, keeps a queue that does not drain from hanging the test.
        for (int i = 0; i < 1000 && m_downloader.queuedMessages() > 0; ++i) step(1.0f / 60);
    }
    void waitRun() { testsupport::waitDownloadThread(m_downloader, std::chrono::milliseconds(20000)); }
    // Scene 37's own check: the main pass, then the patch pass.
    void finishChecks() {
        // A message heard in one round can start the next run, so a single round would leave the
        // patch pass going. Rounds beyond the two passes find little to wait for.
        for (int i = 0; i < 4; ++i) finishRun();
    }
    // Counts the log lines since the last m_log.clear(), so a test clears the log first to leave
    // earlier runs out.
    int failedRuns() const {
        int count = 0;
        for (const std::string& line : m_log.lines())
            if (line.find("can not get version file content") != std::string::npos) ++count;
        return count;
    }
    std::string packPath() const { return engine::FileUtils::shared().getWritablePath() + "and_main.zip"; }
    // The pack's local version in the downloader's bookkeeping.
    void setBook(const char* version) {
        // The entry is keyed by the pack's full path, while setStoragePath() gets the bare file
        // name. Both must mean the same pack, and the flush puts the entry in the file before it
        // is read again through another object.
        qk::qkIniFile* ini = qk::qkIniFile::createWithWritablePath(qk::qkResourceDownload::kBookkeepingFile);
        ini->setItem(packPath().c_str(), qk::qkResourceDownload::kLocalVersionKey, version);
        ini->flush();
        m_downloader.setStoragePath("and_main.zip");
    }
    std::string book() const {
        qk::qkIniFile* ini = qk::qkIniFile::createWithWritablePath(qk::qkResourceDownload::kBookkeepingFile);
        // The fallback text tells a missing entry from an empty one: after a failed unpack the
        // entry is expected to be there with an empty value.
        return ini->getItem(packPath().c_str(), qk::qkResourceDownload::kLocalVersionKey, "<none>");
    }
};

TEST_F(UpdateDialogTest, ProgressShowsPercentAndKilobytes) {
    if (!m_context) return;
    open();
    finishChecks();
    kelvo::updateGameProcess* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(static_cast<qk::qkResourceDelegate*>(dialog), m_downloader.getDelegate());
    // The figures are chosen so that they disagree: 512000 of 2048000 would be 25 percent, so the
    // 37% must come from the first argument. The label drops the fraction, the slider keeps 37.4,
    // and the sizes are divided by 1024, giving 500 and 2000.
    dialog->onProgress(37.4, 512000, 2048000);
    EXPECT_STREQ("37%", dialog->GetPercentLabel()->getString());
    EXPECT_STREQ("500kb/2000kb", dialog->GetSizeLabel()->getString());
    ASSERT_NE(nullptr, dialog->GetSlider());
    EXPECT_FLOAT_EQ(37.4f, dialog->GetSlider()->getValue());
}

TEST_F(UpdateDialogTest, APackThatAlwaysFailsIsTriedThreeRunsThenTheDialogGivesUp) {
    if (!m_context) return;
    open();
    finishChecks();
    // The scene's own checks failed on the same version file and logged the same line, which would
    // spoil the count of the dialog's runs.
    m_log.clear();
    kelvo::updateGameProcess* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    // The loop ends when the dialog closes itself. Ten rounds leave room beyond the three
    // expected, so a dialog that kept trying would fail the assertions below and not hang.
    for (int round = 0; round < 10 && dialog->isOpened(); ++round) finishRun();
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(kelvo::updateGameProcess::kMaxFailedRuns, failedRuns());
    EXPECT_EQ(Lines{"Tip No network"}, tiptest::shown());
    EXPECT_EQ(nullptr, m_downloader.getDelegate());
    EXPECT_FALSE(m_downloader.IsRunning());
    EXPECT_TRUE(m_log.contains("updateGameProcess: 3 failed downloads in a row (last code 1), giving up"));
    // A late error of the closed dialog starts nothing.
    dialog->onError(1);
    EXPECT_FALSE(m_downloader.IsRunning());
    // The next start runs a new check of the update manager's.
    tap(320, 90);
    EXPECT_EQ(static_cast<qk::qkResourceDelegate*>(Singleton<UpdateMgr>::getObject()), m_downloader.getDelegate());
    finishRun();
}

TEST_F(UpdateDialogTest, UnpackFailureDropsTheVersionRecordBeforeTheRetry) {
    if (!m_context) return;
    struct Row {
        int code;
        bool versionKept;
    } rows[] = {{1, true}, {2, true}, {kelvo::updateGameProcess::kUnpackFailed, false}};
    // The version record lives in the bookkeeping beside the pack.
    open();
    finishChecks();
    for (const Row& row : rows) {
        kelvo::updateGameProcess* dialog = openDialog();
        ASSERT_NE(nullptr, dialog);
        waitRun();  // its first run ends, unheard
        // The record is written once the first run is over and the log is cleared after that, so
        // the single failure counted below is the retry's. Each row writes it again, as the row
        // before may have emptied it.
        setBook("7");
        m_log.clear();
        dialog->onError(row.code);
        EXPECT_EQ(row.versionKept ? "7" : "", book()) << row.code;
        EXPECT_EQ(static_cast<qk::qkResourceDelegate*>(dialog), m_downloader.getDelegate());
        waitRun();
        EXPECT_EQ(1, failedRuns()) << row.code << ": tried again";
        EXPECT_TRUE(dialog->isOpened()) << row.code;
        dialog->closeDialog();
        EXPECT_FALSE(m_downloader.IsRunning()) << "closing stops the download";
        step(1);
    }
}

TEST_F(UpdateDialogTest, SuccessStartsThePatchPassThenRefreshesSceneThirtySevenAndCloses) {
    if (!m_context) return;
    engine::UserDefault::shared().setStringForKey("userName", "alice");
    LoginSelectLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    UpdateMgr* update = Singleton<UpdateMgr>::getObject();
    finishChecks();
    // The scene's checks have already taken the manager through its passes. It is reset so that
    // isUpdateOver() below answers for this dialog's success and not for them.
    update->reset();
    kelvo::updateGameProcess* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    // The runs end; what they report is not heard.
    waitRun();
    // The first success means the main pack: the delegate passes to the update manager for the
    // patch check, the dialog stays open, and the layer has not read the account yet.
    dialog->onSuccess();
    EXPECT_TRUE(update->isUpdateOver()) << "the patch pass";
    EXPECT_EQ(static_cast<qk::qkResourceDelegate*>(update), m_downloader.getDelegate()) << "its check";
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_EQ("", layer->GetUserName());
    waitRun();
    // The update manager asks for the patch pack: the dialog downloads it.
    update->NotifyObserver(UpdateMgr::NOTIFY_PATCH_AFTER_MAIN, 0);
    EXPECT_EQ(static_cast<qk::qkResourceDelegate*>(dialog), m_downloader.getDelegate());
    // The second success, after the patch pack, ends the update. The layer reads the account, its
    // entry in the share intent is removed, and the dialog closes.
    dialog->onSuccess();
    EXPECT_EQ("alice", layer->GetUserName()) << "scene 37 read the account";
    EXPECT_EQ(nullptr, qk::qkIntent::shareIntent()->getObject("LoginSelectLayer"));
    EXPECT_FALSE(dialog->isOpened());
}

TEST_F(UpdateDialogTest, TheChecksEndClosesTheDialog) {
    if (!m_context) return;
    open();
    finishChecks();
    kelvo::updateGameProcess* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    // The end of the checks closes the dialog without any success or error callback having been
    // called on it by the test.
    Singleton<UpdateMgr>::getObject()->NotifyObserver(UpdateMgr::NOTIFY_CHECKS_OVER, 0);
    EXPECT_FALSE(dialog->isOpened());
}

}  // namespace
