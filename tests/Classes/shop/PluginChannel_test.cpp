// The channel login over the kit's stand-in: plug-ins, the init report, the
// login result, the ids and the token, and who hears of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channel/AgentManager.h"
#include "shop/PluginChannel.h"
#include "support/TestSupport.h"

namespace {

using channelkit::KitHost;
using Journal = std::vector<std::string>;

// Keeps the ids in arrival order, so a comparison with a whole vector checks the event, its order
// and that it came only once.
struct Heard : Observer {
    void OnNotify(int id, long) override { ids.push_back(id); }
    std::vector<int> ids;
};

class PluginChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitHost::reset();
        channel->AddObserver(&heard);
    }
    void TearDown() override {
        // The channel comes from getInstance and outlives the fixture, while heard is a member of
        // it. Without this removal the channel would keep a pointer to a destroyed observer and
        // notify it in a later test.
        channel->DelObserver(&heard);
        KitHost::reset();
    }
    PluginChannel* channel = PluginChannel::getInstance();
    Heard heard;
    testsupport::LogRecorder log;
};

TEST_F(PluginChannelTest, InitReportLogsInAndTellsObservers) {
    KitHost::setUserId("u-77");
    KitHost::setChannelId("160");
    KitHost::setLoginResult(channelkit::kLoginSuccess, "tok-secret-1");
    // Loading only registers with the kit. The login waits for the init report, so until that is
    // fired both flags are false and the token is empty, although the kit already holds a
    // successful answer.
    channel->loadPlugins();
    EXPECT_FALSE(channel->getIsAlreadyInit());
    EXPECT_FALSE(channel->getIsUserLogined());
    EXPECT_EQ("", channel->getToken());

    ASSERT_TRUE(KitHost::fireActionResult(channelkit::kInitSuccess, ""));
    EXPECT_TRUE(channel->getIsAlreadyInit());
    EXPECT_TRUE(channel->getIsUserLogined());
    EXPECT_EQ("tok-secret-1", channel->getToken());
    EXPECT_EQ("u-77", channel->getUserId());
    EXPECT_EQ("160", channel->getChannelId());
    EXPECT_EQ("user", channel->getPluginId());
    EXPECT_EQ(std::vector<int>{PluginChannel::kLoginEvent}, heard.ids);
    EXPECT_EQ(34, PluginChannel::kLoginEvent);
    // The listener has to be set before login is called, or the result would have nobody to go to.
    // The test never calls login itself: the last entry follows from the init report.
    EXPECT_EQ((Journal{"init ", "loadAllPlugins", "setActionListener", "login"}), KitHost::journal());
    EXPECT_TRUE(log.contains("PluginChannel login begin"));
    EXPECT_TRUE(log.contains("u-77"));
    // The token is kept, never written out.
    EXPECT_FALSE(log.contains("tok-secret-1"));
}

TEST_F(PluginChannelTest, FailedResultsLeaveNoUserAndTellNobody) {
    struct Case {
        int initCode;
        int loginCode;
        bool init;
    };
    // In the first row the kit would accept the login, so a missing user there is due to the
    // failed init alone. In the other rows init succeeds and stays reported as done although the
    // login fails.
    const Case cases[] = {
        {channelkit::kInitFail, channelkit::kLoginSuccess, false},
        {channelkit::kInitSuccess, channelkit::kLoginFail, true},
        {channelkit::kInitSuccess, channelkit::kLoginCancel, true},
        {channelkit::kInitSuccess, channelkit::kLoginNetworkError, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginCode);
        KitHost::reset();
        heard.ids.clear();
        // Failed results carry the text "tok" as well, so the empty token below shows that only a
        // successful login stores it.
        KitHost::setLoginResult(c.loginCode, "tok");
        channel->loadPlugins();
        ASSERT_TRUE(KitHost::fireActionResult(c.initCode, ""));
        EXPECT_EQ(c.init, channel->getIsAlreadyInit());
        EXPECT_FALSE(channel->getIsUserLogined());
        EXPECT_EQ("", channel->getToken());
        EXPECT_TRUE(heard.ids.empty());
    }
}

TEST_F(PluginChannelTest, LogoutForgetsTheToken) {
    // No login result is set here, so the test relies on what the kit answers after its reset. The
    // ASSERT before the logout stops the test if that is no login, as the last two checks would
    // then prove nothing.
    channel->loadPlugins();
    ASSERT_TRUE(KitHost::fireActionResult(channelkit::kInitSuccess, ""));
    ASSERT_TRUE(channel->getIsUserLogined());
    ASSERT_TRUE(KitHost::fireActionResult(channelkit::kLogoutSuccess, ""));
    EXPECT_FALSE(channel->getIsUserLogined());
    EXPECT_EQ("", channel->getToken());
}

TEST_F(PluginChannelTest, WithoutUserPluginNothingStartsAndOneLineSaysWhy) {
    // Has to come before loadPlugins, which looks for the plug-in. The direct login call below
    // must then do nothing: the journal ends after loading, with neither a listener nor a login.
    KitHost::setHasUserPlugin(false);
    channel->loadPlugins();
    channel->login();
    EXPECT_FALSE(channel->getIsAlreadyInit());
    EXPECT_FALSE(channel->getIsUserLogined());
    EXPECT_EQ("", channel->getUserId());
    EXPECT_EQ("", channel->getPluginId());
    EXPECT_EQ((Journal{"init ", "loadAllPlugins"}), KitHost::journal());
    EXPECT_TRUE(log.contains("no user plug-in, login not started"));
}

}  // namespace
