/*
 * Checks the played time worked out from the server's total and the time since entry, and the
 * coloured texts made from it. PlayedTimeOf yields hours and minutes, and the hours alone choose
 * the colour in both texts.
 */
#include "net/AntiAddiction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kHour = 3600 * 1000;
constexpr uint64_t kMinute = 60 * 1000;

TEST(AntiAddiction, PlayedTimeColourAndTexts) {
    // The colour changes at exactly 3 and 5 hours. Parts of a minute are dropped: 2 h plus 59 min
    // 59.999 s is still 2:59.
    struct Row {
        uint64_t serverMillis, sinceEntry;
        const char* time;
        const char* percent;
    } rows[] = {
        {2 * kHour + 59 * kMinute, 0, "<newColor:00ff00>2:59", "{newColor:00ff00}30\xEF\xBC\x85{null}"},
        {2 * kHour, 59 * kMinute + 59999, "<newColor:00ff00>2:59", "{newColor:00ff00}30\xEF\xBC\x85{null}"},
        {3 * kHour, 0, "<newColor:ffee7e>3:0", "{newColor:ffee7e}30\xEF\xBC\x85{null}"},
        {4 * kHour + 59 * kMinute, 0, "<newColor:ffee7e>4:59", "{newColor:ffee7e}30\xEF\xBC\x85{null}"},
        {5 * kHour, 0, "<newColor:ff0000>5:0", "{newColor:ff0000}30\xEF\xBC\x85{null}"},
        {0, 59 * kMinute, "<newColor:00ff00>0:59", "{newColor:00ff00}30\xEF\xBC\x85{null}"},
        {0, 60 * kMinute, "<newColor:00ff00>1:0", "{newColor:00ff00}30\xEF\xBC\x85{null}"},
    };
    // A start other than zero shows that only the difference between the two ticks counts.
    const uint64_t entry = 1000000;
    for (const Row& row : rows) {
        const kelvo::PlayedTime played = kelvo::PlayedTimeOf(row.serverMillis, entry + row.sinceEntry, entry);
        EXPECT_EQ(row.time,
                  kelvo::AntiTimeText("<%s>%u:%u", kelvo::AntiTimeColor(played.hours), played.hours, played.minutes))
            << row.time;
        EXPECT_EQ(row.percent, kelvo::AntiPercentText(played.hours, 30)) << row.time;
    }
}

TEST(AntiAddiction, ClockSetBackCountsNoTimeSinceEntry) {
    // The present tick lies 4000 before entry. An unsigned difference would wrap to a huge time,
    // so the server's 1 h 5 min has to stand alone.
    const kelvo::PlayedTime played = kelvo::PlayedTimeOf(kHour + 5 * kMinute, 1000, 5000);
    EXPECT_EQ(1u, played.hours);
    EXPECT_EQ(5u, played.minutes);
}

TEST(AntiAddiction, ATimeFormatThatDoesNotFitComesBackAsItStands) {
    // A format must take one string and two numbers. Here %n would make printf write through an
    // argument, and the format below asks for strings where numbers are passed, so both are
    // returned unformatted.
    EXPECT_EQ("%s%n", kelvo::AntiTimeText("%s%n", "c", 1, 2));
    EXPECT_EQ("%s %s %s", kelvo::AntiTimeText("%s %s %s", "c", 1, 2));
}

}  // namespace
