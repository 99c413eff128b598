// The bridge in a VM that has none of our Java classes: every Java call is
// skipped quietly (the pending exception cleared) and the check fails shut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "EmbeddedJvm.h"
#include "analytics/MobClickCpp.h"
#include "shell/platform/PlatBridge.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

class PlatBridgeWithoutClassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static testsupport::TempDir empty;
        setenv("KELVO_JAVA_CLASSES", empty.path().c_str(), 1);
        ASSERT_NE(nullptr, testjvm::vm());
    }
    void TearDown() override { analytics::MobClickCpp::reset(); }
    stubs::ScopedJournal m_journal;
};

TEST_F(PlatBridgeWithoutClassesTest, MissingMethodsAreSkipped) {
    JNIEnv* env = testjvm::env();
    ASSERT_NE(nullptr, env);
    EXPECT_EQ("", PlatGetVersion());
    EXPECT_EQ("", PlatGetPackageName());
    EXPECT_FALSE(PlatCopyTextToClipboard("text"));
    PlatOpenFeedback();
    PlatOpenRate();
    PlatOpenUrl("https://example.org");
    Analytics_Log("line");
    Analytics_OnUserRegister();
    Analytics_OnUserLogin();
    Analytics_OnUserLogout();
    Analytics_OnUserInfoChange();
    PartyTrackPayment("gems60", 6.0f, "USD", 1);
    EXPECT_FALSE(env->ExceptionCheck());
    // Without the app's own version the update dialog never opens.
    analytics::MobClickCpp::setConfigParam("GP_Ver", "9.9.9");
    analytics::MobClickCpp::setConfigParam("Apk_Url", "http://cdn/a.apk");
    EXPECT_FALSE(PlatCheckUpdate());
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
