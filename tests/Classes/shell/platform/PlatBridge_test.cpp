// The bridge without a Java VM: what it tells the analytics library, its
// fixed answers, the time zone and HMAC. Java calls are quiet no-ops here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <json/json.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "channel/AgentManager.h"
#include "engine/scene/Director.h"
#include "shell/platform/PlatBridge.h"
#include "stubs/StubJournal.h"
#include "support/SaveWriterFixture.h"
#include "support/TestSupport.h"

namespace {

using analytics::MobClickCpp;
using Journal = std::vector<std::string>;

constexpr const char* kDummyKey = "0123456789abcdef01234567";

// The library's record, the helper, the app key and the director are process-wide, so each test
// starts from a reset state. The key is emptied afterwards, or a later launch would start the
// library with the key left here.
class PlatBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MobClickCpp::reset();
        PlatHelper::Release();
        engine::Director::getInstance()->startAnimation();  // a purge stops it
    }
    void TearDown() override {
        MobClickCpp::reset();
        PlatHelper::Release();
        PlatSetAnalyticsAppKey("");
        engine::Director::getInstance()->purge();
    }
    stubs::ScopedJournal m_journal;
    testsupport::LogRecorder m_log;
};

TEST_F(PlatBridgeTest, FixedAnswers) {
    EXPECT_EQ(2, PlatGetType());
    EXPECT_FALSE(PlatCheckFormalLink());
    EXPECT_FALSE(PlatIsReviewVersion());
    EXPECT_EQ("", PlatGetIdfa());
    EXPECT_EQ("", PlatGetIdfv());
    // Without a VM the Java side offers nothing.
    EXPECT_EQ("", PlatGetVersion());
    EXPECT_EQ("", PlatGetPackageName());
    EXPECT_FALSE(PlatCopyTextToClipboard("x"));
}

// A key counts as valid if it has exactly 24 lower-case hex digits. The bad ones are empty, in
// capitals, 23 and 25 digits long, and 24 characters with a 'g' at the end.
TEST_F(PlatBridgeTest, LaunchStartsTheLibraryWithAValidKeyOnly) {
    PlatSetAnalyticsAppKey(kDummyKey);
    PlatApplicationDidFinishLaunching();
    EXPECT_EQ((Journal{"setLogEnabled true", "installMainLoop", "startWithAppkey QVB", "updateOnlineConfig",
                       "getConfigParam GP_Ver"}),
              MobClickCpp::journal());
    EXPECT_EQ(kDummyKey, MobClickCpp::appKey());
    EXPECT_TRUE(MobClickCpp::isStarted());
    for (const std::string& line : m_log.lines()) EXPECT_EQ(std::string::npos, line.find(kDummyKey)) << line;
    // The main loop runs every frame.
    engine::Director::getInstance()->step(1.0f / 60);
    engine::Director::getInstance()->step(1.0f / 60);
    // One call per director step: two steps, two frames.
    EXPECT_EQ(2, MobClickCpp::mainLoopFrames());

    const char* bad[] = {"", "0123456789ABCDEF01234567", "0123456789abcdef0123456", "0123456789abcdef012345678",
                         "0123456789abcdef0123456g"};
    for (const char* key : bad) {
        MobClickCpp::reset();
        m_log.clear();
        PlatSetAnalyticsAppKey(key);
        PlatApplicationDidFinishLaunching();
        EXPECT_FALSE(MobClickCpp::isStarted()) << key;
        // A refused key keeps the library from being started, yet the launch still runs the update
        // check, which asks for GP_Ver.
        EXPECT_EQ((Journal{"getConfigParam GP_Ver"}), MobClickCpp::journal()) << key;
        EXPECT_EQ(1, shelltest::countLines(m_log, "Analytics not started")) << key;
        // find("") matches in every line, so the empty key has to be left out of this check.
        if (*key) {
            for (const std::string& line : m_log.lines()) EXPECT_EQ(std::string::npos, line.find(key)) << line;
        }
    }
}

TEST_F(PlatBridgeTest, LifeCycleAndStages) {
    PlatApplicationDidEnterBackground();
    PlatApplicationWillEnterForeground();
    Analytics_StartStage("1001");
    Analytics_FinishStage("1001");
    Analytics_FailStage("1002");
    PlatDirectorEnd();
    EXPECT_EQ((Journal{"applicationDidEnterBackground", "applicationWillEnterForeground", "startLevel 1001",
                       "finishLevel 1001", "failLevel 1002", "end"}),
              MobClickCpp::journal());
    EXPECT_TRUE(m_log.contains("Analytics_StartStage [1001]"));
    EXPECT_TRUE(m_log.contains("Analytics_FailStage [1002]"));
    // The director's end tells two sides: the analytics library in its own journal above, and the
    // plug-in channel in the stub journal.
    EXPECT_TRUE(stubs::journalHas("PluginChannel::Exit"));
}

// Going to the background and the director's end put every pending save on
// disk before they return.
TEST_F(PlatBridgeTest, BackgroundAndEndFlushTheSaves) {
    // Both hooks have the same signature, so a table of function pointers runs one check on each
    // of them.
    const struct {
        const char* name;
        void (*hook)();
    } hooks[] = {{"background", PlatApplicationDidEnterBackground}, {"end", PlatDirectorEnd}};
    for (const auto& h : hooks) {
        SCOPED_TRACE(h.name);
        // Made before the submit and anew for each hook, so the second round cannot pass on what
        // the first one wrote.
        testsupport::FlushWaitingWriter disk;
        engine::SaveWriter::shared().submit("/saves/Fight_7.data", {1, 2, 3});
        h.hook();
        // Read as soon as the hook returns, with no wait in between, so a save still in the queue
        // would be missing here.
        EXPECT_EQ(std::vector<std::string>{"/saves/Fight_7.data"}, disk.written());
    }
}

// Attributes are joined as "key,value" pairs with bars between them, in the map's sorted order,
// and followed by the number: hero,7|times,2 and then 3. An empty map leaves nothing between the
// two spaces. A null label is shown as "null".
TEST_F(PlatBridgeTest, Events) {
    Analytics_Event("play_op_begin", nullptr);
    Analytics_Event("chat", "world");
    Analytics_Event("support", std::map<std::string, std::string>{{"hero", "7"}, {"times", "2"}}, 3);
    Analytics_Event("collect", std::map<std::string, std::string>{}, 0);
    EXPECT_EQ((Journal{"event play_op_begin null", "event chat world",
                       "eventWithAttributesString support hero,7|times,2 3", "eventWithAttributesString collect  0"}),
              MobClickCpp::journal());
    EXPECT_TRUE(m_log.contains("Analytics_Event [play_op_begin]"));
    EXPECT_TRUE(m_log.contains("Analytics_Event [support] [3]"));
}

// An end without a begin reports 0. After 7.4 s the end reports 7, whole seconds with the rest
// dropped. Two more seconds make 9.4 and give 9, since ending does not remove the begin time. The
// new begin then restarts the count, and one second later it is 1.
TEST_F(PlatBridgeTest, TimedEvents) {
    testsupport::ScopedManualClock clock;
    Analytics_EndEvent("pvp_king_wait");  // never begun
    Analytics_BeginEvent("pvp_king_wait");
    clock->advanceMillis(7400);
    Analytics_EndEvent("pvp_king_wait");
    clock->advanceSeconds(2);
    Analytics_EndEvent("pvp_king_wait");    // the record stays
    Analytics_BeginEvent("pvp_king_wait");  // a second begin overwrites
    clock->advanceSeconds(1);
    Analytics_EndEvent("pvp_king_wait");
    EXPECT_EQ((Journal{"eventWithAttributesString pvp_king_wait  0", "eventWithAttributesString pvp_king_wait  7",
                       "eventWithAttributesString pvp_king_wait  9", "eventWithAttributesString pvp_king_wait  1"}),
              MobClickCpp::journal());
    EXPECT_TRUE(m_log.contains("Analytics_BeginEvent [pvp_king_wait]"));
    EXPECT_TRUE(m_log.contains("Analytics_EndEvent [pvp_king_wait] [7]"));
}

// The price comes as text and is read as a number: "6.00" becomes 6.000000 in the tracker's log
// line, and the 60 coins become the item name gems60. Buying with coins writes no tracker line, as
// no cash is paid.
TEST_F(PlatBridgeTest, Purchases) {
    Analytics_BuyECoinWithCash("6.00", 60);
    Analytics_BuyItemWithCash("0.99", "month_card", 30);
    Analytics_BuyItemWithECoin(10010, 1, 50);
    EXPECT_EQ((Journal{"pay 6.00 21 60.00", "pay 0.99 21 month_card 1 30.00", "buy 10010 1 50.00"}),
              MobClickCpp::journal());
    EXPECT_TRUE(m_log.contains("Analytics_BuyECoinWithCash [6.00] [60.00]"));
    // The log line is written even with no VM to take the Java call, which is how this test can
    // check the payment's values.
    EXPECT_TRUE(m_log.contains("PartyTrackPayment [gems60] [6.000000] [USD] [1]"));
    EXPECT_TRUE(m_log.contains("Analytics_BuyItemWithCash [0.99] [month_card] [30.00]"));
    EXPECT_TRUE(m_log.contains("PartyTrackPayment [month_card] [0.990000] [USD] [1]"));
    EXPECT_TRUE(m_log.contains("Analytics_BuyItemWithECoin [10010] [1] [50.00]"));
}

TEST_F(PlatBridgeTest, CashThatIsNotANumberReportsNothing) {
    // C number parsing accepts "nan" and "inf" in any case, so a successful parse is not enough
    // and the value must be finite too. Null and empty text are refused in the same way.
    const char* texts[] = {"abc", "", "nan", "NAN", "inf", "-infinity", nullptr};
    for (const char* cash : texts) {
        Analytics_BuyECoinWithCash(cash, 60);
        Analytics_BuyItemWithCash(cash, "item", 1);
    }
    EXPECT_EQ(Journal{}, MobClickCpp::journal());
    EXPECT_FALSE(m_log.contains("PartyTrackPayment"));
}

// The first call cannot log in yet: it loads the plug-ins and sets the listener, and the login
// follows when the kit reports success. The second call finds the kit ready and logs in at once,
// which makes two login rows in the end.
TEST_F(PlatBridgeTest, ChannelKitCalls) {
    channelkit::KitHost::reset();
    // Not initialised: the plug-ins are loaded; the kit's init report logs in.
    initLoginSDK();
    EXPECT_EQ((Journal{"init ", "loadAllPlugins", "setActionListener"}), channelkit::KitHost::journal());
    ASSERT_TRUE(channelkit::KitHost::fireActionResult(channelkit::kInitSuccess, ""));
    // Initialised: straight to the login.
    initLoginSDK();
    EXPECT_EQ((Journal{"init ", "loadAllPlugins", "setActionListener", "login", "login"}),
              channelkit::KitHost::journal());
    Json::Value order;
    order["id"] = "7";
    SDKpay(order);
    // The order goes to the channel as compact JSON, without spaces or a line end.
    EXPECT_EQ((Journal{"PluginChannel::pay {\"id\":\"7\"}"}), stubs::journal());
    channelkit::KitHost::reset();
}

// Puts the process's TZ back when a test ends, however it ends, since the zone would otherwise
// shift local times in the tests that follow.
class ScopedZone {
public:
    ScopedZone() {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        // Copied at once, because a later setenv may make the pointer from getenv invalid.
        if (old) m_old = old;
    }
    ~ScopedZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        // Changing the variable alone is not enough: tzset makes the C library read it again.
        tzset();
    }

private:
    // Tells an unset TZ from one set to an empty text, which do not mean the same to the C
    // library.
    bool m_had = false;
    std::string m_old;
};

// POSIX counts zones westward, so the sign turns round: 8 hours ahead of UTC is "UTC-8". From
// 00:30 UTC on 1 January that gives 08:30 on the same day, while -5 gives 19:30 on 31 December.
TEST(PlatBridge, TimeZoneFollowsTheServer) {
    ScopedZone restore;
    const struct {
        int hours;
        const char* zone;
        int localHour;  // of 2024-01-01 00:30 UTC
        int localDay;
    } cases[] = {{8, "UTC-8", 8, 1}, {-5, "UTC5", 19, 31}, {0, "UTC0", 0, 1}, {13, "UTC-13", 13, 1}};
    const time_t instant = 1704069000;
    for (const auto& c : cases) {
        SetTimeZone(c.hours);
        EXPECT_STREQ(c.zone, std::getenv("TZ"));
        std::tm local{};
        // localtime_r need not read TZ again by itself, so SetTimeZone has to apply the new zone
        // as well as set the variable.
        localtime_r(&instant, &local);
        EXPECT_EQ(c.localHour, local.tm_hour) << c.zone;
        EXPECT_EQ(c.localDay, local.tm_mday) << c.zone;
        EXPECT_EQ(30, local.tm_min) << c.zone;
    }
}

// Changing the environment while another thread reads it is a data race, so a call from another
// thread is refused with an assert and TZ stays as it was.
TEST(PlatBridge, TimeZoneOnlyOnTheMainThread) {
    ScopedZone restore;
    SetTimeZone(8);
    testsupport::AssertRecorder asserts;
    // Joined at once, so the thread has finished before TZ and the asserts are read.
    std::thread([] { SetTimeZone(-5); }).join();
    EXPECT_STREQ("UTC-8", std::getenv("TZ")) << "unchanged";
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("SetTimeZone called off the main thread; the zone is not changed", asserts.entries()[0].message);
}

// The result is the 20-byte digest as 40 lower-case hex digits. Empty or null text gives an empty
// answer, although HMAC itself is defined for an empty message. An empty key is accepted and gives
// a full digest.
TEST(PlatBridge, HmacSha1) {
    testsupport::LogRecorder log;
    EXPECT_EQ("de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9",
              PlatHMAC("The quick brown fox jumps over the lazy dog", "key"));
    EXPECT_EQ("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", PlatHMAC("what do ya want for nothing?", "Jefe"));
    EXPECT_EQ("", PlatHMAC("", "key"));
    EXPECT_EQ("", PlatHMAC(nullptr, "key"));
    EXPECT_EQ(40u, PlatHMAC("abc", "").size());
    // The result is logged, the key never.
    EXPECT_TRUE(log.contains("PlatHMAC [effcdf6ae5eb2fa2d27416d5f184df9c259a7c79]"));
    for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("Jefe")) << line;
}

}  // namespace
