/*
 * Checks date and time conversions with a fixed time zone and a clock set by hand, so results do
 * not depend on the machine. The fixture selects UTC before a test and puts the old zone back
 * afterwards; tests that need daylight saving switch to the Berlin rules themselves. Expected
 * values are worked out from a few known moments, given as seconds since 1970.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "base/qkDateTime.h"
#include "support/TestSupport.h"

namespace {

using qk::qkCString;
using qk::qkDateTime;

constexpr const char* kUtc = "UTC0";
// Central Europe with daylight saving, written out so no zone database is needed.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

constexpr int64_t kSummerMonday = 1433161845;         // 2015-06-01 12:30:45 UTC, a Monday
constexpr int64_t kNewYear = 1420070400;              // 2015-01-01 00:00:00 UTC, a Thursday
constexpr int64_t kBeforeSpringForward = 1427540400;  // 2015-03-28 11:00:00 UTC, 12:00 CET

// Runs each test under a fixed time zone and restores the previous one.
class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied before useZone() runs, because setenv may invalidate the pointer from
        // getenv. The flag keeps an unset variable apart from an empty one.
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz) m_oldTz = tz;
        useZone(kUtc);
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library must read TZ again, or the test's zone could stay in force.
        tzset();
    }
    static void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

TEST_F(DateTimeTest, TickCountIsWallClockMillisecondsAcrossWordBoundaries) {
    testsupport::ScopedManualClock clock;
    const uint64_t boundaries[] = {1ull << 31, 1ull << 32, 1433161845000ull};
    for (uint64_t boundary : boundaries) {
        uint64_t start = boundary - 500;
        // Splits milliseconds into seconds and microseconds: 2147483148 becomes 2147483 s and
        // 148999 us. The extra 999 us must be cut off, not rounded up.
        clock->setWall(static_cast<int64_t>(start / 1000), static_cast<int64_t>(start % 1000) * 1000 + 999);
        uint64_t before = qkDateTime::getTickCount();
        EXPECT_EQ(start, before);
        // Starts 500 ms below the boundary and ends 500 ms above it, so a counter narrowed to 32
        // bits would break the difference.
        clock->advanceMillis(1000);
        EXPECT_EQ(1000u, qkDateTime::getTickCount() - before) << boundary;
    }
}

TEST_F(DateTimeTest, RunningTicksDoNotJumpWhenTheWallClockIsSetBack) {
    testsupport::ScopedManualClock clock;
    uint64_t ticks = qkDateTime::getTickCount();
    uint64_t running = qkDateTime::getRunningTicks();
    uint64_t seconds = qkDateTime::getRunningSecond();
    clock->advanceMillis(2500);
    clock->setWall(1000000000);  // years back
    EXPECT_EQ(2500u, qkDateTime::getRunningTicks() - running);
    // Whole seconds may step two or three times in 2500 ms, depending on where the count began. A
    // step backwards would wrap the unsigned difference to a huge value and fail.
    EXPECT_LE(qkDateTime::getRunningSecond() - seconds, 3u);
    EXPECT_EQ(1000000000000u, qkDateTime::getTickCount());
    EXPECT_GT(ticks, qkDateTime::getTickCount());
}

TEST_F(DateTimeTest, ColonDateTexts) {
    struct Row {
        const char* zone;
        int64_t seconds;
        const char* text;
    };
    // The parts are year, month, day, hour, minute, second, weekday, day of the year and zone,
    // without leading zeros. June 1 is day 31 + 28 + 31 + 30 + 31 + 1 = 152, and Monday is 1.
    const Row rows[] = {
        {kUtc, kSummerMonday, "2015:6:1:12:30:45:1:152:UTC"}, {kBerlin, kSummerMonday, "2015:6:1:14:30:45:1:152:CEST"},
        {kUtc, kNewYear, "2015:1:1:0:0:0:4:1:UTC"},           {kBerlin, kNewYear, "2015:1:1:1:0:0:4:1:CET"},
        {kBerlin, kNewYear - 1, "2015:1:1:0:59:59:4:1:CET"},  {kUtc, 1451606399, "2015:12:31:23:59:59:4:365:UTC"},
    };
    for (const Row& r : rows) {
        useZone(r.zone);
        EXPECT_STREQ(r.text, qkDateTime::convertTimeToString(r.seconds).c_str()) << r.zone;
    }
    useZone(kBerlin);
    testsupport::ScopedManualClock clock(kSummerMonday);
    EXPECT_STREQ("2015:6:1:14:30:45:1:152:CEST", qkDateTime::getSystemTime().c_str());
}

TEST_F(DateTimeTest, ColonTextBackToSeconds) {
    struct Row {
        const char* zone;
        const char* text;
        int64_t seconds;
    };
    const Row rows[] = {
        {kUtc, "2015:6:1:12:30:45:1:152:UTC", kSummerMonday},
        {kUtc, "2015:6:1:12:30:45:1:152", kSummerMonday},  // zone part is optional
        {kUtc, "2015:6:1:12:30:45:1", 0},                  // 7 parts
        {kUtc, "2015:6:1:12:30:45:1:152:UTC:x", 0},        // 10 parts
        {kUtc, "", 0},
        {kBerlin, "2015:1:1:1:0:0:4:1:CET", kNewYear},
        // Daylight saving is taken as off: a summer text reads an hour late.
        {kBerlin, "2015:6:1:14:30:45:1:152:CEST", kSummerMonday + 3600},
    };
    for (const Row& r : rows) {
        useZone(r.zone);
        EXPECT_EQ(r.seconds, qkDateTime::convertStringToTime(qkCString(r.text))) << r.text;
    }
    for (const char* zone : {kUtc, kBerlin}) {
        useZone(zone);
        // A winter moment is used because a summer text would not come back to the same second in
        // Berlin.
        EXPECT_EQ(kNewYear + 12345, qkDateTime::convertStringToTime(qkDateTime::convertTimeToString(kNewYear + 12345)));
    }
}

TEST_F(DateTimeTest, ServerDateTextToColonText) {
    struct Row {
        const char* server;
        const char* colon;
    };
    // The parts are carried over as text, so "06" keeps its zero. Input without the expected parts
    // gives empty ones rather than an error.
    const Row rows[] = {
        {"2015-06-01 12:30:45 +0800", "2015:06:01:12:30:45:+0800"},
        {"2015-6-1 2:3:4 +0000", "2015:6:1:2:3:4:+0000"},
        {"2015-06-01 12:30:45 -0500", "2015:06:01:12:30:45:"},
        {"2015-06-01 12:30:45", "2015:06:01:12:30:45:"},
        {"garbage", "garbage::::"},
        {"", "::::"},
    };
    for (const Row& r : rows)
        EXPECT_STREQ(r.colon, qkDateTime::convertTimeToString(qkCString(r.server)).c_str()) << r.server;
}

TEST_F(DateTimeTest, SecondsUntilALaterDay) {
    testsupport::ScopedManualClock clock(kSummerMonday);  // 12:30:45 UTC
    struct Row {
        int days, hour, minute, second;
        int64_t seconds;
    };
    // 12:30:45 is 45045 seconds into the day, so midnight today gives -45045 and midnight tomorrow
    // 86400 - 45045 = 41355. Hour 25 runs on into the next day: 90000 - 45045 = 44955.
    const Row rows[] = {
        {0, 0, 0, 0, -45045}, {1, 0, 0, 0, 41355},      {0, 12, 30, 45, 0},
        {0, 25, 0, 0, 44955}, {-1, 12, 30, 45, -86400}, {0, 12, 31, 0, 15},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.seconds, qkDateTime::getAfterDateTime(r.days, r.hour, r.minute, r.second))
            << r.days << " " << r.hour << ":" << r.minute << ":" << r.second;

    // Across the spring change the next day's same hour is 23 hours away.
    useZone(kBerlin);
    clock->setWall(kBeforeSpringForward);
    EXPECT_EQ(23 * 3600, qkDateTime::getAfterDateTime(1, 12, 0, 0));
    clock->setWall(kBeforeSpringForward);  // midnight CET today has passed
    EXPECT_EQ(-12 * 3600, qkDateTime::getAfterDateTime(0, 0, 0, 0));
}

TEST_F(DateTimeTest, WeeklySchedule) {
    testsupport::ScopedManualClock clock(kSummerMonday);  // Monday 12:30:45 UTC
    struct Row {
        std::vector<const char*> entries;
        int64_t seconds;
    };
    // Entries are weekday, hour and minute, with Sunday as 0. Wednesday 08:00 is two days ahead
    // but 45045 - 28800 = 16245 seconds earlier in the day. An entry 45 seconds old is still
    // chosen and gives a negative result.
    const Row rows[] = {
        {{"1:11:30"}, 7 * 86400 - 3600 - 45},       // today an hour ago: next week
        {{"1:12:30", "3:8:0"}, -45},                // this minute still counts as today
        {{"1:12:29", "3:8:0"}, 2 * 86400 - 16245},  // Wednesday 08:00
        {{"0:10:0", "1:9:0"}, 6 * 86400 - 9045},    // all passed: the first one, next week
        {{"1:13:0"}, 1755},
    };
    for (const Row& r : rows) {
        std::vector<qkCString> entries;
        for (const char* e : r.entries) entries.emplace_back(e);
        EXPECT_EQ(r.seconds, qkDateTime::getNearestNextDays(entries)) << r.entries[0];
    }
    // An empty schedule is reported through an assert and still returns 0.
    testsupport::AssertRecorder asserts;
    EXPECT_EQ(0, qkDateTime::getNearestNextDays({}));
    EXPECT_TRUE(asserts.saw("schedule is empty"));
}

}  // namespace
