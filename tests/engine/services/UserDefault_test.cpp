/*
 * Checks the key-value store behind UserDefault: defaults for missing or unparsable keys, values
 * that outlast a restart, and a flush that cannot write. The fixture points the writable folder at
 * a temporary one. Destroying the shared instance stands in for a restart, since the next shared()
 * call reads the file again.
 */
#include <gtest/gtest.h>

#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "support/TestSupport.h"

namespace {

using engine::UserDefault;

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = engine::FileUtils::shared().getWritablePath();
        engine::FileUtils::shared().setWritablePath(m_dir.path());
        // Dropped after the folder is switched, so the first shared() in a test loads from the
        // empty temporary folder.
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Without this, an instance filled from the temporary folder would reach later tests.
        UserDefault::destroyInstance();
        engine::FileUtils::shared().setWritablePath(m_saved);
    }
    testsupport::TempDir m_dir;
    std::string m_saved;
};

TEST_F(UserDefaultTest, MissingKeysAnswerTheirDefaults) {
    auto& ud = UserDefault::shared();
    EXPECT_TRUE(ud.getBoolForKey("b", true));
    EXPECT_EQ(-3, ud.getIntegerForKey("i", -3));
    EXPECT_FLOAT_EQ(0.5f, ud.getFloatForKey("f", 0.5f));
    EXPECT_DOUBLE_EQ(2.25, ud.getDoubleForKey("d", 2.25));
    EXPECT_EQ("dflt", ud.getStringForKey("s", "dflt"));
    // A value of another type does not parse: the default comes back.
    ud.setStringForKey("s", "abc");
    // The default is 7, not 0, so a parser that turned "abc" into 0 would be caught.
    EXPECT_EQ(7, ud.getIntegerForKey("s", 7));
    EXPECT_TRUE(ud.getBoolForKey("s", true));
}

TEST_F(UserDefaultTest, FlushedValuesSurviveARestart) {
    {
        auto& ud = UserDefault::shared();
        ud.setBoolForKey("KelvobackgroundState", false);
        ud.setIntegerForKey("KelvoLastUserId", 123456);
        ud.setFloatForKey("effectVolume", 0.2f);
        ud.setDoubleForKey("d", 1.0 / 3.0);
        // Tab and newline also separate keys and records in the file, so they come back whole only
        // if they are escaped.
        ud.setStringForKey("userName", "tab\there\nnew line \\ back");
        ASSERT_TRUE(ud.flush());
        // Set after the flush, so it must be gone after the restart: destroying the instance does
        // not save.
        ud.setStringForKey("lost", "never flushed");
    }
    UserDefault::destroyInstance();
    auto& ud = UserDefault::shared();
    EXPECT_FALSE(ud.getBoolForKey("KelvobackgroundState", true));
    EXPECT_EQ(123456, ud.getIntegerForKey("KelvoLastUserId", 0));
    EXPECT_FLOAT_EQ(0.2f, ud.getFloatForKey("effectVolume", 0.5f));
    EXPECT_DOUBLE_EQ(1.0 / 3.0, ud.getDoubleForKey("d", 0));
    EXPECT_EQ("tab\there\nnew line \\ back", ud.getStringForKey("userName"));
    EXPECT_EQ("none", ud.getStringForKey("lost", "none"));
}

TEST_F(UserDefaultTest, FlushFailsWithoutFolderAndKeepsTheOldFile) {
    auto& ud = UserDefault::shared();
    ud.setIntegerForKey("k", 1);
    ASSERT_TRUE(ud.flush());
    EXPECT_EQ("# kelvo user defaults 1\nk\t1\n", testsupport::readFile(UserDefault::filePath()));

    // This folder does not exist, so the flush has nowhere to write.
    engine::FileUtils::shared().setWritablePath(m_dir.path() + "gone/");
    ud.setIntegerForKey("k", 2);
    EXPECT_FALSE(ud.flush());
    engine::FileUtils::shared().setWritablePath(m_dir.path());
    UserDefault::destroyInstance();
    EXPECT_EQ(1, UserDefault::shared().getIntegerForKey("k", 0));
}

}  // namespace
