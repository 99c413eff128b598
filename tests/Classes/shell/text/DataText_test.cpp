/*
 * Pins down when FormatDataText fills in a text and when it refuses to. Arguments that agree with
 * the conversions in number and kind give the usual printf result. A mismatch, an unsupported
 * conversion or an oversized width or precision returns the text unchanged and logs one line. A
 * null text gives an empty string and logs nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/text/DataText.h"
#include "support/TestSupport.h"

namespace {

// Some results rest on narrowing: %hd keeps 16 bits, so 70000 becomes 70000 - 65536 = 4464, and -1
// under %u wraps to 4294967295. A null string prints as nothing.
TEST(DataText, TextsThatFitTheirArguments) {
    const std::string name = "Gold";
    const qk::qkCString cname("金币");
    const struct {
        std::string got;
        const char* expected;
    } cases[] = {
        {FormatDataText("no conversions"), "no conversions"},
        {FormatDataText("100%% sure"), "100% sure"},
        {FormatDataText("%d/%d", 3, 5), "3/5"},
        {FormatDataText("%i %u %x %X", -1, 4000000000u, 255, 255), "-1 4000000000 ff FF"},
        {FormatDataText("%u", -1), "4294967295"},
        {FormatDataText("%05d|%-4d|%+d", 42, 7, 3), "00042|7   |+3"},
        {FormatDataText("%ld %lld", 5, 6LL), "5 6"},
        {FormatDataText("%lld", LLONG_MIN), "-9223372036854775808"},
        {FormatDataText("%hd", 70000), "4464"},
        {FormatDataText("%.2f %lf %e %g", 1.005f, 2.5, 1000.0, 0.5), "1.00 2.500000 1.000000e+03 0.5"},
        {FormatDataText("%s: %s, %s", name, cname, "x"), "Gold: 金币, x"},
        {FormatDataText("%.2s|%5s", "abcdef", "ab"), "ab|   ab"},
        {FormatDataText("[%s]", static_cast<const char*>(nullptr)), "[]"},
        {FormatDataText("进度 %d%%", 50), "进度 50%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.got);
}

TEST(DataText, TextsThatDoNotFitComeBackLiterally) {
    // The recorder must exist before the table, because the calls run while the table is being
    // initialised.
    testsupport::LogRecorder log;
    const struct {
        const char* text;
        std::string got;
    } cases[] = {
        {"%d and %d", FormatDataText("%d and %d", 1)},
        {"%d", FormatDataText("%d", 1, 2)},
        {"plain", FormatDataText("plain", 1)},
        {"%s", FormatDataText("%s", 5)},
        {"%d", FormatDataText("%d", "five")},
        {"%d", FormatDataText("%d", 1.5)},
        {"%f", FormatDataText("%f", 1)},
        {"%n", FormatDataText("%n", 1)},
        {"%d%n", FormatDataText("%d%n", 1, 2)},
        {"%*d", FormatDataText("%*d", 4, 1)},
        {"%.*f", FormatDataText("%.*f", 2, 1.0)},
        {"100%", FormatDataText("100%", 1)},
        {"100%", FormatDataText("100%")},
        {"%c", FormatDataText("%c", 65)},
        {"%p", FormatDataText("%p", 0)},
        {"%Lf", FormatDataText("%Lf", 1.0)},
        {"%ls", FormatDataText("%ls", "x")},
        {"%lllld", FormatDataText("%lllld", 1)},
        {"%99999d", FormatDataText("%99999d", 1)},
        {"%.99999s", FormatDataText("%.99999s", "x")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.got);
    EXPECT_EQ(sizeof cases / sizeof cases[0], log.lines().size()) << "one log line per refused text";
    EXPECT_TRUE(log.contains("%d and %d"));

    // Cleared so that the last check sees only the two calls below, neither of which may log.
    log.clear();
    EXPECT_EQ("", FormatDataText(nullptr, 1));
    EXPECT_EQ("7", FormatDataText("%d", 7));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
