// The bridge against our Java classes in an embedded VM: names, signatures,
// arguments and order of every Java call, and the exit hook fired by Java.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "analytics/MobClickCpp.h"
#include "engine/scene/Director.h"
#include "net/data/InGameData.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "Classes/shell/ShellTestSupport.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "Classes/shell/SingletonHolders.h"

// The VM finds this program's exports as those of a statically linked
// library named "platbridgetest" once the activity loads it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_platbridgetest(JavaVM*, void*) { return JNI_VERSION_1_8; }

namespace {

using analytics::MobClickCpp;
using engine::JniBridge;
using Journal = std::vector<std::string>;

constexpr const char* kPlat = "org/Keelwork/lib/PlatPlugin";
constexpr const char* kTracker = "org/Keelwork/lib/TrackerPlugin";
constexpr const char* kActivity = "org/qkCore/lib/qkActivity";
constexpr const char* kPack = "com/android/Pack/AnySDKPack";

// Calls a static Java method that takes nothing and returns a String. A missing method is recorded
// as a failure, but the test goes on with the text the bridge returned.
std::string javaText(const char* cls, const char* method) {
    bool found = false;
    std::string text = JniBridge::callStaticStringMethod(&found, cls, method, "()Ljava/lang/String;");
    EXPECT_TRUE(found) << cls << "." << method;
    return text;
}

// Taking also empties the Java journal, so each call gives the rows since the last one. Where rows
// must stay for a later check, the tests use peekJournal instead.
std::string take(const char* cls) { return javaText(cls, "takeJournal"); }

// A null value is passed on as a Java null, which the update check uses for an app without a
// version. The local reference is deleted by hand because this thread is not inside a native
// method called from Java, whose return would free it.
void setJavaText(const char* cls, const char* method, const char* value) {
    JNIEnv* env = testjvm::env();
    jstring text = value ? JniBridge::newStringUtf8(env, value) : nullptr;
    EXPECT_TRUE(JniBridge::callStaticVoidMethod(cls, method, "(Ljava/lang/String;)V", text)) << method;
    if (text) env->DeleteLocalRef(text);
}

class PlatBridgeJvmTest : public ::testing::Test {
protected:
    // Java binds a native method from a library that its class loader has loaded. The activity
    // therefore loads this program's library once, before a test lets Java call back into C++.
    static void SetUpTestSuite() {
        ASSERT_NE(nullptr, testjvm::vm());
        JNIEnv* env = testjvm::env();
        jstring name = JniBridge::newStringUtf8(env, "platbridgetest");
        ASSERT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "loadNativeLibrary", "(Ljava/lang/String;)V", name));
        env->DeleteLocalRef(name);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, testjvm::vm());
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                           "#texts\nSTR_FEEDBACK_WELCOME=Welcome\nSTR_FEEDBACK_CONTACT=Contact us\n"
                           "STR_BIN_UPDATE_TITLE=New version\nSTR_BIN_UPDATE_TEXT=Update now?\n"
                           "STR_BIN_UPDATE_CONFIRM=Yes\nSTR_BIN_UPDATE_CANCEL=Later\n");
        // Released after the ini file is written, so the texts are read anew from this test's
        // folder and not kept from an earlier one.
        kelvo::CStringMgr::Release();
        MobClickCpp::reset();
        engine::Director::getInstance()->startAnimation();  // a purge stops it
        setJavaText(kPlat, "setAppVersion", "1.2.3");
        // The Java journals are static and outlive a test. Emptying them last also removes any row
        // the setup above has caused.
        for (const char* cls : {kPlat, kTracker, kActivity}) take(cls);
    }
    void TearDown() override {
        kelvo::CStringMgr::Release();
        MobClickCpp::reset();
        PlatHelper::Release();
        engine::Director::getInstance()->purge();
    }
    testsupport::ScopedFileFolders m_folders;
    stubs::ScopedJournal m_journal;
    testsupport::LogRecorder m_log;
};

TEST_F(PlatBridgeJvmTest, PlatformPluginRows) {
    // The missing role shows as an empty last field, "Welcome|Contact us|". The second call, after
    // the name is set, ends in "Ayla".
    PlatOpenFeedback();  // before login: no role data
    kelvo::inGameData& data = *shelltest::game()->getinGameData();
    data.SetCharactarName("Ayla");
    PlatOpenFeedback();
    PlatOpenRate();
    EXPECT_EQ("1.2.3", PlatGetVersion());
    setJavaText(kPlat, "setPackageNameText", "com.keelwork.test");
    EXPECT_EQ("com.keelwork.test", PlatGetPackageName());
    EXPECT_TRUE(PlatCopyTextToClipboard("invite-42 中文"));
    // Makes the Java side answer false, to show that the bridge passes its result on and does not
    // report success by itself. The text still reaches Java, as the journal below shows.
    ASSERT_TRUE(JniBridge::callStaticVoidMethod(kPlat, "setClipboardResult", "(Z)V", static_cast<jboolean>(false)));
    EXPECT_FALSE(PlatCopyTextToClipboard("again"));
    Analytics_Log("line %d", 7);
    EXPECT_EQ(
        "OpenFeedback Welcome|Contact us|\nOpenFeedback Welcome|Contact us|Ayla\nLaunchMarket\nGetAppVersion\n"
        "GetPackageName\nCopyTextToClipboard invite-42 中文\nCopyTextToClipboard again\nAnalyticsLog line 7",
        take(kPlat));
    EXPECT_TRUE(m_log.contains("Analytics_Log: line 7"));
    // The answer is a static in the VM that the later tests share, so it is set back to true.
    ASSERT_TRUE(JniBridge::callStaticVoidMethod(kPlat, "setClipboardResult", "(Z)V", static_cast<jboolean>(true)));
}

TEST_F(PlatBridgeJvmTest, ActivityRows) {
    PlatOpenUrl("https://example.org/eula?a=1&b=2");
    PartyTrackPayment("gems60", 6.0f, "USD", 1);
    // The 2 does not reach the tracker: its row carries the item name, the price 1.5 and a 1. In
    // the same way Java prints the float as 6.0, while the C++ log below shows 6.000000.
    Analytics_BuyItemWithCash("1.5", "card", 2);
    EXPECT_EQ(
        "OpenEula https://example.org/eula?a=1&b=2\nPartyTrackPayment gems60 6.0 USD 1\n"
        "PartyTrackPayment card 1.5 USD 1",
        take(kActivity));
    EXPECT_TRUE(m_log.contains("PlatOpenUrl [https://example.org/eula?a=1&b=2]"));
    EXPECT_TRUE(m_log.contains("PartyTrackPayment [gems60] [6.000000] [USD] [1]"));
}

TEST_F(PlatBridgeJvmTest, CashPurchaseOfGemsReachesLibraryThenTracker) {
    // "unset" tells an observer that never ran from one that ran and found an empty journal.
    std::string trackerAtPay = "unset";
    // The observer runs while the analytics library records its call, so the tracker's journal is
    // read at that very moment. An empty text proves that the library was told first and the
    // tracker after it.
    MobClickCpp::setCallObserver([&](const std::string& line) {
        if (line.rfind("pay ", 0) == 0) trackerAtPay = take(kActivity);
    });
    Analytics_BuyECoinWithCash("6.00", 60);
    // The observer holds references to locals of this test, so it has to be removed before they go
    // out of scope.
    MobClickCpp::setCallObserver(nullptr);
    EXPECT_EQ("", trackerAtPay);
    EXPECT_EQ((Journal{"pay 6.00 21 60.00"}), MobClickCpp::journal());
    EXPECT_EQ("PartyTrackPayment gems60 6.0 USD 1", take(kActivity));
}

TEST_F(PlatBridgeJvmTest, TrackerRowsInOrder) {
    kelvo::GameSingleton::shareGameSingleton()->SetUserId(42);
    kelvo::GameSingleton::shareGameSingleton()->setPlayerSex(1);
    kelvo::GameSingleton::shareGameSingleton()->SetServerId("s3");
    kelvo::GameSingleton::shareGameSingleton()->setUserLevel(17);
    shelltest::game()->getinGameData()->SetCharactarName("");  // no role name yet
    std::string platAtSignIn = "unset", trackerAtSignIn = "unset", trackerAtSignOff = "unset";
    // At sign-in the platform journal is taken, but the tracker's is only peeked at, so its rows
    // stay for the full comparisons further down.
    MobClickCpp::setCallObserver([&](const std::string& line) {
        if (line.rfind("profileSignIn", 0) == 0) {
            platAtSignIn = take(kPlat);
            trackerAtSignIn = javaText(kTracker, "peekJournal");
        }
        if (line == "profileSignOff") trackerAtSignOff = javaText(kTracker, "peekJournal");
    });
    Analytics_OnUserRegister();
    // Drops the register row, so the login comparison sees the login alone. Registering is checked
    // by itself at the end of the test.
    take(kTracker);
    Analytics_OnUserLogin();
    EXPECT_EQ("AnalyticsLog Analytics_OnUserLogin [42] [1] [QVB]", platAtSignIn);
    EXPECT_EQ("", trackerAtSignIn);
    // The fields are server, user id, role name and level. The role name is still empty, which
    // leaves two bars side by side.
    EXPECT_EQ("OnUserLogin s3|42||17", take(kTracker));
    Analytics_OnUserLogout();
    EXPECT_EQ("", trackerAtSignOff);
    Analytics_OnUserInfoChange();
    MobClickCpp::setCallObserver(nullptr);
    EXPECT_EQ("OnUserLogout\nSetUserLevel 17", take(kTracker));
    EXPECT_EQ((Journal{"profileSignIn 42 null", "profileSignOff", "setUserLevel 17"}), MobClickCpp::journal());
    EXPECT_TRUE(m_log.contains("Analytics_OnUserInfoChange [17]"));
    Analytics_OnUserRegister();
    EXPECT_EQ("OnUserRegister", take(kTracker));
}

// The dialog opens only if the online version is higher than the app's: 1.2.4 against 1.2.3 does,
// while an equal, lower or unreadable version does not. With no online version the check ends
// before it even asks Java for the app's. An address that does not end in .apk still opens the
// dialog, but SetApkUrl then gets an empty text.
TEST_F(PlatBridgeJvmTest, UpdateCheck) {
    const struct {
        const char* online;  // null: no parameter
        const char* app;
        const char* url;
        bool result;
        const char* java;  // the platform plug-in's journal
    } cases[] = {
        {nullptr, "1.2.3", "http://cdn/a.apk", false, ""},
        {"", "1.2.3", "http://cdn/a.apk", false, ""},
        {"1.2.3", "1.2.3", "http://cdn/a.apk", false, "GetAppVersion"},
        {"1.2.2", "1.2.3", "http://cdn/a.apk", false, "GetAppVersion"},
        {"1.2.4", "1.2.3", "http://cdn/a.apk", true,
         "GetAppVersion\nSetApkUrl http://cdn/a.apk\nNewVerDialog New version|Update now?|Yes|Later"},
        {"1.2.4", "1.2.3", "http://cdn/page.html", true,
         "GetAppVersion\nSetApkUrl \nNewVerDialog New version|Update now?|Yes|Later"},
        {"1.2.4", "1.2.3", nullptr, true, "GetAppVersion\nSetApkUrl \nNewVerDialog New version|Update now?|Yes|Later"},
        {"2.0", "abc", "http://cdn/a.apk", false, "GetAppVersion"},
        {"2.0", nullptr, "http://cdn/a.apk", false, "GetAppVersion"},
        {"junk", "1.2.3", "http://cdn/a.apk", false, "GetAppVersion"},
    };
    for (const auto& c : cases) {
        MobClickCpp::setConfigParam("GP_Ver", c.online);
        MobClickCpp::setConfigParam("Apk_Url", c.url);
        setJavaText(kPlat, "setAppVersion", c.app);
        take(kPlat);
        // Cleared for each row, so after the loop the log holds the last row alone. The check for
        // "junk" below depends on that order.
        m_log.clear();
        EXPECT_EQ(c.result, PlatCheckUpdate()) << (c.online ? c.online : "null") << " " << (c.app ? c.app : "null");
        EXPECT_EQ(c.java, take(kPlat)) << (c.online ? c.online : "null") << " " << (c.app ? c.app : "null");
    }
    EXPECT_TRUE(m_log.contains("VerCmp [junk] [1.2.3]"));
    MobClickCpp::setConfigParam("GP_Ver", "1.2.4");
    MobClickCpp::setConfigParam("Apk_Url", "http://cdn/b.apk");
    setJavaText(kPlat, "setAppVersion", "1.2.3");
    EXPECT_TRUE(PlatCheckUpdate());
    EXPECT_TRUE(m_log.contains("VerCmp [1.2.4] [1.2.3]"));
    EXPECT_TRUE(m_log.contains("apk url [http://cdn/b.apk]"));
}

TEST_F(PlatBridgeJvmTest, LogCutInsideACharacterReachesJavaAsReplacement) {
    // 1,022 bytes, then "é" (two bytes): the 1,024-byte buffer keeps its first byte only.
    const std::string text = std::string(1022, 'a') + "\xC3\xA9" + "tail";
    Analytics_Log("%s", text.c_str());
    const std::string points = javaText(kPlat, "lastLogCodePoints");
    // The count is 1,022 letters plus one replacement for the lone first byte of "é". The last
    // eight characters are the final 'a' (61) and that replacement (fffd), so nothing of "tail"
    // got through.
    EXPECT_EQ("1023:", points.substr(0, 5));
    EXPECT_EQ(" 61 fffd", points.substr(points.size() - 8));
    // Malformed input of any kind becomes U+FFFD, never undefined JNI input.
    Analytics_Log("%s", "x\xFF\xC0y");
    // FF and C0 can never occur in valid UTF-8, and each becomes a replacement of its own: x, two
    // replacements and y make four code points.
    EXPECT_EQ("4:78 fffd fffd 79", javaText(kPlat, "lastLogCodePoints"));
}

TEST_F(PlatBridgeJvmTest, ExitHookRunsTheExitOnTheMainThreadAtTheNextFrame) {
    // Java calls the hook on a thread of its own. Nothing may be in the journal yet, because the
    // exit only waits there until the main thread steps the director.
    EXPECT_TRUE(JniBridge::callStaticBooleanMethod(false, kPack, "fireExitFromOwnThread", "()Z"));
    EXPECT_FALSE(stubs::journalHas("PluginChannel::Exit"));
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ((Journal{"PluginChannel::Exit"}), stubs::journal());
    // A second frame adds nothing: the waiting exit is used up by its first run.
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(1u, stubs::journal().size());
}

}  // namespace
