// Run by check_quiet_output.py: each case is started alone and its output read.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Macros.h"
#include "support/TestSupport.h"

// No recorder is in scope here, and the false assertion must still let the test pass.
TEST(Probe, PassingTestIsQuiet) {
    for (int i = 0; i < 100; ++i) ENGINE_LOG("line %d of a passing test", i);
    ENGINE_ASSERT(false, "assertion of a passing test");
}

TEST(Probe, RecordersStillSeeLines) {
    {
        testsupport::LogRecorder log;
        testsupport::AssertRecorder asserts;
        ENGINE_ASSERT(false, "recorded assertion");
        ENGINE_LOG("recorded line");
        EXPECT_TRUE(log.contains("recorded line"));
        EXPECT_TRUE(asserts.saw("recorded assertion"));
    }
    // Constructed after the inner scope has destroyed both recorders, so it must not see a line
    // logged before it existed.
    testsupport::LogRecorder later;
    EXPECT_FALSE(later.contains("recorded line"));
}

TEST(Probe, FindsFixturesFromAnyFolder) {
    EXPECT_TRUE(std::filesystem::exists(testsupport::fixturePath("ini/sample.ini")));
}

// Googletest skips DISABLED_ tests unless run with --gtest_also_run_disabled_tests, so this
// deliberate failure stays out of ordinary runs.
TEST(Probe, DISABLED_FailingTestShowsItsLog) {
    ENGINE_LOG("line of a failing test");
    ENGINE_ASSERT(false, "assertion of a failing test");
    // Comes last, so both messages are issued before the test has failed.
    ADD_FAILURE() << "failing on purpose";
}

TEST(Probe, DISABLED_MissingFixtureNamesItself) { testsupport::fixturePath("no/such.fixture"); }
