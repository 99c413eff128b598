/*
 * Drives the channel kit through AgentManager and checks what comes back through listeners, plugin
 * getters and a journal of calls. KitHost plays the host: a test sets login results, ids, plugin
 * counts or pay results on it, then calls the kit and reads what was reported. Plugins appear only
 * after loadAllPlugins, and listeners are set on the plugins that call returned. The host state is
 * shared by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "channel/AgentManager.h"

namespace {

using namespace channelkit;
using Journal = std::vector<std::string>;

struct Listener : UserActionListener, PayResultListener {
    void onActionResult(UserObject*, UserActionResultCode code, const char* msg) override {
        // A null message is recorded as the text "null", because building a std::string from a
        // null pointer is undefined.
        actions.emplace_back(code, msg ? msg : "null");
    }
    void onPayResult(PayResultCode code, const char* msg, TProductInfo info) override {
        // The product id is taken from the info handed to the callback, so each entry shows which
        // purchase the result belongs to.
        pays.emplace_back(code, std::string(msg) + " " + info["Product_Id"]);
    }
    std::vector<std::pair<int, std::string>> actions;
    std::vector<std::pair<int, std::string>> pays;
};

class ChannelKitTest : public ::testing::Test {
protected:
    void SetUp() override { KitHost::reset(); }
    void TearDown() override { KitHost::reset(); }
    // Fetched while the test object is built, before SetUp resets the host, so the pointer has to
    // stay valid across a reset.
    AgentManager* kit = AgentManager::getInstance();
};

TEST_F(ChannelKitTest, NothingBeforeLoading) {
    EXPECT_EQ(nullptr, kit->getUserPlugin());
    // The payment map can be asked for before loading: it is empty, not null.
    EXPECT_TRUE(kit->getIAPPlugin()->empty());
    EXPECT_FALSE(KitHost::fireActionResult(0, ""));
}

TEST_F(ChannelKitTest, LoginResultsReachTheListenerAsSet) {
    Listener listener;
    kit->init("key", "secret", "private", "http://login/api/OauthLoginDemo/Login.php");
    kit->loadAllPlugins();
    ASSERT_NE(nullptr, kit->getUserPlugin());
    kit->getUserPlugin()->setActionListener(&listener);
    EXPECT_TRUE(KitHost::fireActionResult(kInitSuccess, "init"));
    kit->getUserPlugin()->login();
    // A new result applies to later logins only; the first login above got the default, {2,
    // "token"}.
    KitHost::setLoginResult(kLoginFail, "denied");
    kit->getUserPlugin()->login();
    KitHost::setLoginResult(kLoginCancel, "");
    kit->getUserPlugin()->login();
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "init"}, {2, "token"}, {5, "denied"}, {6, ""}}),
              listener.actions);
    // The credentials never reach the journal.
    EXPECT_EQ((Journal{"init http://login/api/OauthLoginDemo/Login.php", "loadAllPlugins", "setActionListener", "login",
                       "login", "login"}),
              KitHost::journal());
}

TEST_F(ChannelKitTest, IdsAndFunctions) {
    KitHost::setChannelId("000255");
    KitHost::setUserId("u-1");
    kit->loadAllPlugins();
    EXPECT_EQ("000255", kit->getChannelId());
    EXPECT_EQ("u-1", kit->getUserPlugin()->getUserID());
    EXPECT_FALSE(kit->getUserPlugin()->isFunctionSupported("exit"));
    kit->getUserPlugin()->callFuncWithParam("exit");
    KitHost::setSupportsExit(true);
    EXPECT_TRUE(kit->getUserPlugin()->isFunctionSupported("exit"));
    kit->getUserPlugin()->callFuncWithParam("exit");
    // Only one exit call is journaled: the first was made while exit was unsupported and left no
    // entry.
    EXPECT_EQ((Journal{"loadAllPlugins", "callFuncWithParam exit"}), KitHost::journal());
    KitHost::setHasUserPlugin(false);
    kit->loadAllPlugins();
    EXPECT_EQ(nullptr, kit->getUserPlugin());
}

TEST_F(ChannelKitTest, PaymentPluginsAndPayResults) {
    Listener listener;
    KitHost::setPaymentPluginCount(3);
    kit->loadAllPlugins();
    ASSERT_EQ(3u, kit->getIAPPlugin()->size());
    EXPECT_EQ("1000", kit->getIAPPlugin()->begin()->first);
    IAPObject* iap = kit->getIAPPlugin()->begin()->second;
    iap->setResultListener(&listener);
    EXPECT_FALSE(ProtocolIAP::_paying);
    iap->payForProduct({{"Product_Id", "7"}, {"EXT", "abcd"}});
    EXPECT_TRUE(ProtocolIAP::_paying);
    KitHost::setPayResult(kPayCancel, "cancelled");
    iap->payForProduct({{"Product_Id", "8"}});
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "ok 7"}, {2, "cancelled 8"}}), listener.pays);
    // Index 2 is the first purchase, after two earlier entries. The parameters come out in key
    // order, so EXT precedes Product_Id although it was passed second.
    EXPECT_EQ("payForProduct 1000 EXT=abcd;Product_Id=7;", KitHost::journal()[2]);
    KitHost::setPaymentPluginCount(0);
    kit->loadAllPlugins();
    EXPECT_TRUE(kit->getIAPPlugin()->empty());
}

}  // namespace
