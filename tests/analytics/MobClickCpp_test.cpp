/*
 * Checks the analytics class through the state it holds statically: a table of parameters, a
 * journal of calls, the app key and a count of main-loop frames. That state and the Director
 * outlive a single test, so the fixture resets them around each one, and a test can expect an
 * empty table and journal at its start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/MobClickCpp.h"
#include "engine/scene/Director.h"

namespace {

using analytics::MobClickCpp;
using Journal = std::vector<std::string>;

class MobClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        MobClickCpp::reset();
        engine::Director::getInstance()->startAnimation();  // a purge stops it
    }
    void TearDown() override {
        MobClickCpp::reset();
        engine::Director::getInstance()->purge();
    }
};

TEST_F(MobClickTest, OnlineParametersAreASettableTable) {
    // Null stands for a name that is not set, which callers can tell from a stored empty string.
    EXPECT_EQ(nullptr, MobClickCpp::getConfigParam("GP_Ver"));
    MobClickCpp::setConfigParam("GP_Ver", "1.2.4");
    MobClickCpp::setConfigParam("Empty", "");
    EXPECT_STREQ("1.2.4", MobClickCpp::getConfigParam("GP_Ver"));
    EXPECT_STREQ("", MobClickCpp::getConfigParam("Empty"));
    EXPECT_EQ(nullptr, MobClickCpp::getConfigParam(nullptr));
    // A null value removes the entry, so the lookup answers null again.
    MobClickCpp::setConfigParam("GP_Ver", nullptr);
    EXPECT_EQ(nullptr, MobClickCpp::getConfigParam("GP_Ver"));
}

TEST_F(MobClickTest, JournalKeepsArgumentsButNeverTheKey) {
    MobClickCpp::startWithAppkey("0123456789abcdef01234567", "QVB");
    MobClickCpp::event("e", nullptr);
    MobClickCpp::eventWithAttributesString("e", "a,1|b,2", 4);
    // Amounts are journalled with two decimals, so 6.0 is expected as 6.00.
    MobClickCpp::pay(6.0, 21, 60.0);
    MobClickCpp::pay(0.99, 21, "item", 1, 30.0);
    MobClickCpp::buy("10010", 2, 50.0);
    MobClickCpp::profileSignIn("42");
    MobClickCpp::end();
    EXPECT_EQ(
        (Journal{"startWithAppkey QVB", "event e null", "eventWithAttributesString e a,1|b,2 4", "pay 6.00 21 60.00",
                 "pay 0.99 21 item 1 30.00", "buy 10010 2 50.00", "profileSignIn 42 null", "end"}),
        MobClickCpp::journal());
    EXPECT_EQ("0123456789abcdef01234567", MobClickCpp::appKey());
    EXPECT_FALSE(MobClickCpp::isStarted());
}

TEST_F(MobClickTest, MainLoopRunsEveryFrameUntilReset) {
    MobClickCpp::installMainLoop();
    // A second registration would count each frame twice and give 6 after three steps.
    MobClickCpp::installMainLoop();  // once only
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(3, MobClickCpp::mainLoopFrames());
    MobClickCpp::reset();
    // Stepping once more after the reset shows that the callback itself is gone, not just its
    // counter zeroed.
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(0, MobClickCpp::mainLoopFrames());
}

}  // namespace
