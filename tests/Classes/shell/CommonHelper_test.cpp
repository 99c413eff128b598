/*
 * Checks version numbers, pass ids, digit counts, language codes, query throttling and the opening
 * windows of gates, mostly by tables of inputs and results. Several of these rest on state that
 * outlives a test, and each gets its own remedy. The language is checked in child processes, the
 * query clock starts later on every run, and the gate fixture saves and restores the time zone.
 * Gate checks read the server clock held by the game singleton, so a test sets the time first and
 * asks afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/GatePointConfig.h"

namespace {

using kelvo::VER_INFO;

// Two numbers are enough and the missing patch reads as 0, but a single number leaves all parts at
// 0. Parsing and validity are separate: "0.9.9" and "1.-2.0" keep their parts and are still
// invalid, one for its zero major and the other for its negative minor. Null behaves like text
// without numbers.
TEST(CommonHelper, VersionParse) {
    const struct {
        const char* text;
        int major, minor, patch;
        bool valid;
    } cases[] = {
        {"1.2.3", 1, 2, 3, true},  {"1.2", 1, 2, 0, true},     {"abc", 0, 0, 0, false}, {nullptr, 0, 0, 0, false},
        {"0.9.9", 0, 9, 9, false}, {"2.10.1", 2, 10, 1, true}, {"3", 0, 0, 0, false},   {"1.-2.0", 1, -2, 0, false},
    };
    for (const auto& c : cases) {
        VER_INFO v(c.text);
        EXPECT_EQ(c.major, v.nMajor) << (c.text ? c.text : "null");
        EXPECT_EQ(c.minor, v.nMinor) << (c.text ? c.text : "null");
        EXPECT_EQ(c.patch, v.nPatch) << (c.text ? c.text : "null");
        EXPECT_EQ(c.valid, v.isValid()) << (c.text ? c.text : "null");
    }
}

// Parts compare as numbers: 10 is above 9, although as text "2.10.1" would sort before "2.9.9". A
// negative part is written as 0.
TEST(CommonHelper, VersionOrderAndText) {
    EXPECT_TRUE(VER_INFO("2.9.9") < VER_INFO("2.10.1"));
    EXPECT_FALSE(VER_INFO("2.10.1") < VER_INFO("2.9.9"));
    EXPECT_TRUE(VER_INFO("1.2.3") == VER_INFO("1.2.3"));
    EXPECT_TRUE(VER_INFO("1.2.3") <= VER_INFO("1.2.3"));
    EXPECT_FALSE(VER_INFO("1.2.4") <= VER_INFO("1.2.3"));
    EXPECT_TRUE(VER_INFO("1.2") == VER_INFO("1.2.0"));
    EXPECT_EQ("0.2.3", VER_INFO(-1, 2, 3).ToString());
    EXPECT_EQ("1.2.0", VER_INFO("1.2").ToString());
    EXPECT_EQ("0.0.0", VER_INFO("abc").ToString());
}

TEST(CommonHelper, PassIdsAndDigits) {
    const struct {
        // Ids above 20000 compare by what exceeds 20000. So 20001 counts as 1 and is below 9999, 3
        // is above 20002, and 3 equals 20003.
        int a, b, result;
    } passes[] = {{20001, 9999, -1}, {10000, 10000, 0}, {20005, 20004, 1}, {3, 20002, 1}, {3, 20003, 0}, {1, 2, -1}};
    for (const auto& c : passes) EXPECT_EQ(c.result, kelvo::CmpPassId(c.a, c.b)) << c.a << " " << c.b;
    // The sign is not counted and 0 has no digits. The smallest int is included because negating
    // it overflows; it is written as a subtraction since 2147483648 does not fit an int.
    const struct {
        int n, digits;
    } digits[] = {{0, 0}, {-15, 2}, {9, 1}, {10, 2}, {2147483647, 10}, {-2147483647 - 1, 10}};
    for (const auto& c : digits) EXPECT_EQ(c.digits, kelvo::getDigit(c.n)) << c.n;
}

// The language cache lives for the process: the check runs in a fresh one.
TEST(CommonHelperDeathTest, LanguageUnknownThenEnglishIsKept) {
    // This style starts the test program anew for the child, so no earlier test can have filled
    // the cache there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An unknown code gives 0 and is not kept, so EN is still accepted after a reload. Once EN is
    // known it stays, and the later change to CN has no effect. The results are gathered in ok and
    // passed out as the exit code, because failed expectations inside the child would not reach
    // the parent.
    EXPECT_EXIT(
        {
            testsupport::ScopedFileFolders folders;
            shelltest::putFile(folders.resources(), "ini/strRes.ini", "#texts\nSTR_LANGUAGE_CODE=XX\n");
            kelvo::CStringMgr::Release();
            bool ok = kelvo::GetLangVer() == 0 && !kelvo::IsEnglishNumerals();
            shelltest::putFile(folders.resources(), "ini/strRes.ini", "#texts\nSTR_LANGUAGE_CODE=EN\n");
            kelvo::CStringMgr::Instance()->Reload();
            ok = ok && kelvo::GetLangVer() == 3 && kelvo::IsEnglishNumerals();
            shelltest::putFile(folders.resources(), "ini/strRes.ini", "#texts\nSTR_LANGUAGE_CODE=CN\n");
            kelvo::CStringMgr::Instance()->Reload();
            ok = ok && kelvo::GetLangVer() == 3;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The first known code sticks for the life of the process, so every code needs a child of its own.
TEST(CommonHelperDeathTest, LanguageCodes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* code;
        int ver;
    } cases[] = {{"CN", 1}, {"TW", 2}, {"EN", 3}};
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                testsupport::ScopedFileFolders folders;
                shelltest::putFile(folders.resources(), "ini/strRes.ini",
                                   std::string("#texts\nSTR_LANGUAGE_CODE=") + c.code + "\n");
                kelvo::CStringMgr::Release();
                std::exit(kelvo::GetLangVer() == c.ver ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.code;
    }
}

// A fresh epoch per run, so the process-wide query ticks (never reset) stay
// behind the clock also under --gtest_repeat.
int64_t freshEpoch() {
    // The step of 1000000 is far more than the 35000 ms the throttle test advances, so the next
    // run starts well past all recorded ticks.
    static int64_t epoch = 1800000000;
    epoch += 1000000;
    return epoch;
}

TEST(CommonHelper, QueryThrottle) {
    testsupport::ScopedManualClock clock(freshEpoch());
    EXPECT_TRUE(kelvo::isCanPerformQuery(kelvo::EMQueryType_PvpRank, 10000));
    // The limit is exact: at 9999 ms the query is refused, at 10000 it is allowed. The refusal
    // does not restart the wait, or the query one millisecond later would fail too.
    clock->advanceMillis(9999);
    EXPECT_FALSE(kelvo::isCanPerformQuery(0, 10000));
    clock->advanceMillis(1);
    EXPECT_TRUE(kelvo::isCanPerformQuery(0, 10000));
    // Kind 1 keeps its own tick.
    EXPECT_TRUE(kelvo::isCanPerformQuery(kelvo::EMQueryType_CustomChallengeRank, 25000));
    // Kind 0 was last allowed just before this step, so 24999 ms is enough for its limit of 10000
    // and one short for kind 1.
    clock->advanceMillis(24999);
    EXPECT_FALSE(kelvo::isCanPerformQuery(1, 25000));
    EXPECT_TRUE(kelvo::isCanPerformQuery(0, 10000));
    clock->advanceMillis(1);
    EXPECT_TRUE(kelvo::isCanPerformQuery(1, 25000));
    // Other kinds are never recorded.
    EXPECT_TRUE(kelvo::isCanPerformQuery(2, 10000));
    // The same query again without any time passing; it succeeds because no tick was stored for
    // this kind.
    EXPECT_TRUE(kelvo::isCanPerformQuery(2, 10000));
    EXPECT_TRUE(kelvo::isCanPerformQuery(-1, 10000));
}

// Gates are judged in the server's zone; the test runs in UTC+8.
class TimedGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into m_zone, since the pointer from getenv may no longer hold once
        // setenv changes the variable.
        const char* old = std::getenv("TZ");
        m_hadZone = old != nullptr;
        if (old) m_zone = old;
        // The sign in a POSIX zone text is reversed: UTC-8 lies eight hours east of UTC. The tzset
        // call after it makes the time functions take up the change.
        setenv("TZ", "UTC-8", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The server clock at a local time of Wednesday 2024-05-15 (weekday 3).
    static void at(int hour, int minute) {
        // Years count from 1900 and months from 0, so 4 is May. mktime reads the fields in the
        // zone set by SetUp. The 250 ms added below keep the clock off a whole second, so the
        // windows must cope with a fraction.
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 4;
        t.tm_mday = 15;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = 0;
        const double seconds = static_cast<double>(std::mktime(&t));
        kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(seconds * 1000.0 + 250.0);
    }
    static kelvo::GatePointConfig weekly(const std::string& today) {
        // Other days closed all day long, so only today's entry decides.
        kelvo::GatePointConfig gate;
        std::string starts, ends;
        // Builds seven entries joined by bars, with today's at index 3. For "0:10:30-0:12:15" the
        // part before the dash becomes the start and the part after it the end.
        for (int day = 0; day < 7; ++day) {
            const std::string sep = day ? "|" : "";
            if (day == 3) {
                starts += sep + today.substr(0, today.find('-'));
                ends += sep + today.substr(today.find('-') + 1);
            } else {
                // This start lies after its end, so no time of day falls inside the window.
                starts += sep + "0:23:59";
                ends += sep + "0:0:0";
            }
        }
        gate.weekstart = starts;
        gate.weekend = ends;
        return gate;
    }

    stubs::ScopedJournal m_journal;
    // Tells an unset variable from one that is set but empty, so that TearDown can restore either.
    bool m_hadZone = false;
    std::string m_zone;
};

// The first hour is included and the second is not: "10:12" opens at 10:00 and is closed again at
// 12:00. A single hour makes no window, so the gate is open even at 3:00.
TEST_F(TimedGateTest, HourWindows) {
    kelvo::GatePointConfig gate;
    gate.time = "10:12";
    const struct {
        int hour, minute;
        bool open;
    } cases[] = {{9, 59, false}, {10, 0, true}, {11, 59, true}, {12, 0, false}, {23, 0, false}};
    for (const auto& c : cases) {
        at(c.hour, c.minute);
        EXPECT_EQ(c.open, kelvo::isOpenPassGift(gate)) << c.hour << ":" << c.minute;
    }
    gate.time = "10";
    at(3, 0);
    EXPECT_TRUE(kelvo::isOpenPassGift(gate));
}

// The window runs from the start minute up to, but not including, the end minute: 12:14 is open
// and 12:15 is closed.
TEST_F(TimedGateTest, DateWindows) {
    kelvo::GatePointConfig gate;
    gate.date = "2024:5:15:10:30|2024:5:15:12:15";
    const struct {
        int hour, minute;
        bool open;
    } cases[] = {{10, 29, false}, {10, 30, true}, {12, 14, true}, {12, 15, false}};
    for (const auto& c : cases) {
        at(c.hour, c.minute);
        EXPECT_EQ(c.open, kelvo::isOpenPassGift(gate)) << c.hour << ":" << c.minute;
    }
    // The clock still stands at 12:15, where the full window was closed. With only one date there
    // is no window, and the gate is open.
    gate.date = "2024:5:15:10:30";
    EXPECT_TRUE(kelvo::isOpenPassGift(gate));
    // "time" wins over "date".
    gate.time = "1:2";
    // At 11:00 this date window alone would open the gate; the closed result comes from the hours
    // 1 to 2.
    gate.date = "2024:5:15:0:0|2024:5:16:0:0";
    at(11, 0);
    EXPECT_FALSE(kelvo::isOpenPassGift(gate));
}

// Hour and minute are compared as one time. At 10:45 the minute is past the 15 of the end, and at
// 12:10 it is before the 30 of the start, yet both are open. Unlike the date windows, the end
// minute belongs to the window: 21:59 is open and 22:00 is closed.
TEST_F(TimedGateTest, WeekWindowsArePlainWindows) {
    const struct {
        const char* today;
        int hour, minute;
        bool open;
    } cases[] = {
        {"0:10:30-0:12:15", 11, 0, true},   {"0:10:30-0:12:15", 10, 45, true},  {"0:10:30-0:12:15", 12, 10, true},
        {"0:10:30-0:12:15", 10, 29, false}, {"0:10:30-0:12:15", 12, 16, false}, {"0:10:30-0:12:15", 9, 59, false},
        {"0:10:30-0:12:15", 13, 0, false},  {"0:10:0-0:21:59", 10, 0, true},    {"0:10:0-0:21:59", 21, 59, true},
        {"0:10:0-0:21:59", 9, 59, false},   {"0:10:0-0:21:59", 22, 0, false},   {"0:10:0-0:21:59", 15, 30, true},
    };
    for (const auto& c : cases) {
        at(c.hour, c.minute);
        EXPECT_EQ(c.open, kelvo::isOpenPassGift(weekly(c.today))) << c.today << " at " << c.hour << ":" << c.minute;
    }
}

TEST_F(TimedGateTest, IncompleteSchedulesAreOpen) {
    at(3, 0);
    kelvo::GatePointConfig gate;
    EXPECT_TRUE(kelvo::isOpenPassGift(gate));  // no window at all
    // Starts and ends must both have seven entries to count; here there are six starts against
    // seven ends.
    gate.weekstart = "0:10:0|0:10:0|0:10:0|0:10:0|0:10:0|0:10:0";
    gate.weekend = "0:11:0|0:11:0|0:11:0|0:11:0|0:11:0|0:11:0|0:11:0";
    EXPECT_TRUE(kelvo::isOpenPassGift(gate));  // six entries
    // The seventh entry completes the schedule, which now applies: 3:00 is outside 10:00 to 11:00.
    gate.weekstart += "|0:10:0";
    EXPECT_FALSE(kelvo::isOpenPassGift(gate));  // seven: closed at 3:00
    gate.weekend.clear();
    EXPECT_TRUE(kelvo::isOpenPassGift(gate));  // only one side given
}

}  // namespace
