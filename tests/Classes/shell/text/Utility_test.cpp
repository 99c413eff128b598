/*
 * Checks the free helpers that need no running scene: text replacing, splitting and trimming,
 * number and date texts, rounding, colours, traces, the log file and JSON snapshots. Many tests
 * walk a table of inputs and expected results. Time comes from a manual clock and a scoped time
 * zone, and log output is caught by a recorder, so these must be set up before the call they
 * observe. Version text and log file belong to the process and carry over from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <json/json.h>
#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "base/qkCString.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"
#include "io/qkDocument.h"
#include "shell/text/Utility.h"

namespace kelvo {
// Sits in a named namespace so that GetObjType has a qualifier to strip.
class SampleObject : public engine::Object {};
}  // namespace kelvo

namespace {

using shelltest::ScopedZone;

using Pieces = std::vector<std::string>;

// The version text before any test set it.
const std::string kVersionAtStart = GetVersionInfo();

// The scan goes left to right and continues after the inserted text. So "aaa" with "aa" to "b"
// gives "ba", and "a" to "aa" ends instead of finding its own output again. A null replacement
// deletes, while an empty or null search text changes nothing.
TEST(Utility, ReplaceString) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},    {"xaybxa", "a", nullptr, "xybx"}, {"xaybxa", "a", "", "xybx"},
        {"abc", "", "z", "abc"},     {"abc", nullptr, "z", "abc"},     {nullptr, "a", "b", ""},
        {"aXa", "a", "aa", "aaXaa"}, {"中文中", "中", "+", "+文+"},    {"abab", "abab", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, ReplaceString(c.text, c.from, c.to)) << (c.text ? c.text : "null");
        // A std::string cannot hold null, so the empty text stands in; both forms give an empty
        // result.
        std::string inPlace = c.text ? c.text : "";
        ReplaceStdString(inPlace, c.from, c.to);
        EXPECT_EQ(c.result, inPlace);
    }
    EXPECT_EQ("中文", UTF8ToAnsi("中文"));
    EXPECT_EQ("", UTF8ToAnsi(nullptr));
}

TEST(Utility, Split) {
    // Empty pieces are dropped, at the ends as well as between two separators, so a piece's index
    // is not its field number in the text.
    EXPECT_EQ((Pieces{"a", "b"}), StringSplit("|a||b", "|"));
    EXPECT_EQ(Pieces{}, StringSplit("", "|"));
    EXPECT_EQ(Pieces{}, StringSplit(nullptr, "|"));
    EXPECT_EQ(Pieces{}, StringSplit("||", "|"));
    EXPECT_EQ((Pieces{"a", "b:"}), StringSplit("::a::b:", "::"));
    // An empty separator splits nothing and the text comes back as one piece.
    EXPECT_EQ((Pieces{"abc"}), StringSplit("abc", ""));
    EXPECT_EQ((Pieces{"1:2:3"}), StringSplit("1:2:3", "|"));

    // Reading stops at the first character that is not a digit, so "12abc" gives 12 and "0x10"
    // gives 0. Pieces without a number and those outside the int range are skipped, not stored as
    // 0 or clamped. The lowest int is written as a subtraction because 2147483648 alone does not
    // fit an int.
    EXPECT_EQ((std::vector<int>{1, 12, -3, 4, 2147483647, -2147483647 - 1, 0}),
              StringSplitInt("1|12abc| -3|abc|+4||2147483648|2147483647|-2147483649|-2147483648| |0x10", "|"));
    EXPECT_EQ(std::vector<int>{}, StringSplitInt(nullptr, ","));
}

TEST(Utility, GetLineFromData) {
    const std::string data = "0123456789\nnext\r\n\nlast";
    char out[8];
    size_t cursor = 0;
    const struct {
        size_t size;
        const char* line;
        size_t cursorAfter;
    } steps[] = {{4, "012", 11}, {8, "next\r", 17}, {8, "", 18}, {8, "last", 22}};
    // The size counts the terminator, so 4 leaves room for "012". The rest of that line is dropped
    // and the cursor still moves past its line feed, to 11. A CR is kept as part of the line, and
    // the last line needs no line feed.
    for (const auto& s : steps) {
        ASSERT_TRUE(GetLineFromData(out, s.size, cursor, data.data(), data.size()));
        EXPECT_STREQ(s.line, out);
        EXPECT_EQ(s.cursorAfter, cursor);
    }
    EXPECT_FALSE(GetLineFromData(out, sizeof out, cursor, data.data(), data.size()));

    cursor = 0;
    // Room for the terminator alone still uses up a whole line.
    ASSERT_TRUE(GetLineFromData(out, 1, cursor, data.data(), data.size()));
    EXPECT_STREQ("", out);
    EXPECT_EQ(11u, cursor);

    testsupport::AssertRecorder asserts;
    char untouched[4] = {'x', 'x', 'x', 0};
    cursor = 0;
    // With size 0 there is no room even for a terminator. The call raises one assertion and leaves
    // both the buffer and the cursor alone.
    EXPECT_FALSE(GetLineFromData(untouched, 0, cursor, data.data(), data.size()));
    EXPECT_STREQ("xxx", untouched);
    EXPECT_EQ(0u, cursor);
    EXPECT_EQ(1u, asserts.entries().size());
}

TEST(Utility, Value2Str) {
    // LLONG_MIN is in the table because its positive value does not fit a long long, so simply
    // negating it would overflow. The rows for -999 and -123456 check that no comma follows the
    // sign.
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {LLONG_MAX, "9,223,372,036,854,775,807"},
        {-1, "-1"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Value2Str(c.value)) << c.value;
}

TEST(Utility, Trim) {
    const struct {
        const char* text;
        const char* asText;    // tab, LF, CR and space
        const char* asBuffer;  // space only
    } cases[] = {
        {" \t\r\nab c\r\n ", "ab c", "\t\r\nab c\r\n"},
        {" \t ", "", "\t"},
        {"   ", "", ""},
        {"", "", ""},
        {"x", "x", "x"},
        {"  k = v  ", "k = v", "k = v"},
    };
    // The two forms differ: the string form strips tab, LF, CR and space, the buffer form strips
    // spaces alone. In the first row the buffer form therefore stops at the tab in front and at
    // the line feed behind.
    for (const auto& c : cases) {
        std::string text = c.text;
        MyTrim(text);
        EXPECT_EQ(c.asText, text) << '"' << c.text << '"';
        // The buffer form writes into its argument, so the literal is copied, with one more byte
        // for the terminator.
        std::vector<char> buffer(c.text, c.text + std::strlen(c.text) + 1);
        MyTrim(buffer.data());
        EXPECT_STREQ(c.asBuffer, buffer.data()) << '"' << c.text << '"';
    }
    MyTrim(static_cast<char*>(nullptr));
}

TEST(Utility, Numbers) {
    EXPECT_EQ(3, MyRound(2.5));
    // Halves go up, not away from zero as with std::round: -2.5 plus 0.5 is -2, and its floor is
    // -2.
    EXPECT_EQ(-2, MyRound(-2.5));
    EXPECT_EQ(2, MyRound(2.49));
    EXPECT_EQ(-3, MyRound(-2.51));
    EXPECT_EQ(3, MyCeil(2.1));
    EXPECT_EQ(-2, MyCeil(-2.9));
    EXPECT_EQ(2, MyFloor(2.9));
    EXPECT_EQ(-3, MyFloor(-2.1));
    EXPECT_EQ(5000000000LL, MyFloorLL(5000000000.7));
    // A damage of 1e12 once showed an attack of about -6.35e9: past int the
    // four clamp, and a NaN gives 0.
    const double nan = std::nan("");
    EXPECT_EQ(INT_MAX, MyCeil(1e12));
    EXPECT_EQ(INT_MIN, MyFloor(-1e12));
    // Rounding takes this value to 2147483648, one past the highest int, so the limit has to apply
    // to the rounded result.
    EXPECT_EQ(INT_MAX, MyRound(2147483647.6));
    EXPECT_EQ(0, MyRound(nan));
    EXPECT_EQ(LLONG_MIN, MyFloorLL(-1e300));
    const struct {
        double a, b;
        int result;
    } cmp[] = {{1.00005, 1.0, 0}, {1.0, 1.0002, -1}, {1.0002, 1.0, 1}, {-1.0, -1.00009, 0}, {0.0, 0.0, 0}};
    // Differences up to 0.00009 count as equal here and 0.0002 does not, so the result is no exact
    // ordering.
    for (const auto& c : cmp) EXPECT_EQ(c.result, CmpFloat(c.a, c.b)) << c.a << " " << c.b;
    // Frames are numbered from 1 and run at 24 a second: frame 25 is 24 steps after the first, or
    // 1 second, and from 1 to 13 is 12 steps, or 0.5.
    EXPECT_FLOAT_EQ(0.0f, GetKeyFrameTime(1));
    EXPECT_FLOAT_EQ(1.0f, GetKeyFrameTime(25));
    EXPECT_FLOAT_EQ(0.5f, GetKeyFrameInterval(1, 13));
}

TEST(Utility, CommonHeaderConstantsAndColours) {
    EXPECT_EQ(10, kAnchorCount);
    EXPECT_EQ(kPointZero, kAnchorTable[0]);
    // Entries 1, 5, 7 and 9 fit a grid counted row by row from the top left, with entry 0 as an
    // extra zero point in front.
    EXPECT_EQ(engine::Point(0, 1), kAnchorTable[1]);
    EXPECT_EQ(engine::Point(0.5f, 0.5f), kAnchorTable[5]);
    EXPECT_EQ(engine::Point(1, 0), kAnchorTable[9]);
    EXPECT_EQ(engine::Point(0, 0), kAnchorDefault) << "entry 7, bottom-left";
    EXPECT_EQ(kAnchorBottomLeft, kAnchorTable[kAnchorDefaultIndex]);
    EXPECT_STREQ(".data", DOC_EXT);

    EXPECT_EQ(engine::Color3B(232, 206, 137), GetColor3B(kGameColorLightGold));
    EXPECT_EQ(engine::Color3B(132, 115, 81), GetColor3B(kGameColorBrown));
    EXPECT_EQ(engine::Color3B(0, 255, 0), GetColor3B(kGameColorGreen));
    EXPECT_EQ(engine::Color3B(255, 0, 0), GetColor3B(kGameColorRed));
    EXPECT_EQ(engine::Color4B(255, 255, 255, 255), GetColor4B(kGameColorWhite));
    EXPECT_EQ(engine::Color4B(0, 0, 0, 207), GetColor4B(kGameColorShade));
    // The alpha is the top byte, followed by red, green and blue: 0x78123456 has alpha 0x78 and
    // red 0x12.
    EXPECT_EQ(engine::Color4B(0x12, 0x34, 0x56, 0x78), GetColor4B(0x78123456u));
    EXPECT_EQ(engine::Color4B(255, 255, 255, 255), GetColor4B(static_cast<unsigned int>(-1)));
}

TEST(Utility, ObjectTypeAndVersion) {
    kelvo::SampleObject sample;
    engine::Object plain;
    qk::qkCString text("x");
    EXPECT_EQ("SampleObject", GetObjType(&sample));
    EXPECT_EQ("Object", GetObjType(&plain));
    EXPECT_EQ("qkCString", GetObjType(&text));
    EXPECT_EQ("", GetObjType(nullptr));

    // The copy was taken during static initialisation, so it holds the starting text even if
    // another test has set a version since.
    EXPECT_EQ("ver_", kVersionAtStart);
    SetVersionInfo("ver_1.2.3");
    EXPECT_STREQ("ver_1.2.3", GetVersionInfo());
    SetVersionInfo(nullptr);
    // Setting null gives an empty text, so readers still get a valid pointer.
    EXPECT_STREQ("", GetVersionInfo());
    // These calls return nothing to compare; the check is that they run to the end.
    InitCrashReport();
    TestReplaceString();
    TestValue2Str();
    TestMyTrim();
    TestStringSplit();
}

TEST(Utility, DateTextsUnderTimeZones) {
    const long long instant = 1700000000;  // 2023-11-14 22:13:20 UTC
    const struct {
        const char* zone;
        const char* dateTime;
        const char* date;
        int value;
    } cases[] = {
        {"UTC0", "2023.11.14 22:13:20 0000", "2023.11.14", 20231114},
        {"CST-8", "2023.11.15 06:13:20 +0800", "2023.11.15", 20231115},
        {"EST+5", "2023.11.14 17:13:20 -500", "2023.11.14", 20231114},
        {"IST-5:30", "2023.11.15 03:43:20 +0500", "2023.11.15", 20231115},
        {"NST+3:30", "2023.11.14 18:43:20 -300", "2023.11.14", 20231114},
    };
    // GetDateStr and GetDateValue take no time argument and read this clock, so it stands at the
    // same instant that GetDateTimeStr is given.
    testsupport::ScopedManualClock clock(instant);
    clock->advanceMicros(123456);
    for (const auto& c : cases) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(c.dateTime, GetDateTimeStr(instant)) << c.zone;
        EXPECT_EQ(c.date, GetDateStr()) << c.zone;
        EXPECT_EQ(c.value, GetDateValue()) << c.zone;
    }
    ScopedZone utc("UTC0");
    EXPECT_EQ("22:13:20:123:456", GetDebugTime());
    // After the time come the weekday, 2 for Tuesday, and the day of the year counted from 1, 318
    // for 14 November. Comparing with position 0 checks just this beginning.
    EXPECT_EQ(0u, GetTimeStr().find("2023:11:14:22:13:20:2:318:")) << GetTimeStr();
}

TEST(Utility, TimedTracesMeasureFromTheirOwnPreviousLine) {
    testsupport::ScopedManualClock clock(1700000000);
    ScopedZone utc("UTC0");
    testsupport::LogRecorder log;
    TimeTraceLn("one");
    ConTimeTraceLn("con %d", 1);
    // The two functions keep separate previous times. "two" comes 12.5 ms after "one", while the
    // second "con" line measures from the first one, 12.5 + 1 = 13.5 ms.
    clock->advanceMicros(12500);
    TimeTraceLn("two\nlines\n");
    clock->advanceMicros(1000);
    ConTimeTraceLn("con %d", 2);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("22:13:20:012:500 (Delta:  12.50ms) two lines\n", lines[2]);
    EXPECT_EQ("22:13:20:013:500 (Delta:  13.50ms) con 2", lines[3]);
    // The delta of the first line depends on traces made earlier in the process, so its number is
    // left open.
    EXPECT_EQ(0u, lines[0].find("22:13:20:000:000 (Delta:"));
    EXPECT_NE(std::string::npos, lines[0].find("ms) one"));
}

TEST(Utility, TracesAreBoundedAndLiteralTextsStayLiteral) {
    testsupport::LogRecorder log;
    ConTrace("%s=%d", "k", 3);
    // The first line feed becomes a blank and the later one stays.
    ConTraceLn("a\nb\nc");
    ConTrace("%s", std::string(20000, 'x').c_str());
    // These two take plain text. Used as a format, "%s" and "%n" would reach for arguments that
    // were not passed.
    LogStr("100%s %n");
    LogLineToAll("50%d");
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("k=3", lines[0]);
    EXPECT_EQ("a b\nc", lines[1]);
    // 16,383 characters are kept, which is a buffer of 16,384 with its terminator.
    EXPECT_EQ(16383u, lines[2].size());
    EXPECT_EQ("100%s %n", lines[3]);
    EXPECT_EQ("50%d", lines[4]);

    log.clear();
    Json::Value value;
    value["k"] = 1;
    LogJson(value, "title");
    EXPECT_EQ((std::vector<std::string>{"===== Json::Value title Begin =====", Json::StyledWriter().write(value),
                                        "===== Json::Value title End =====\n"}),
              log.lines());
}

TEST(Utility, StandardOutputTraces) {
    testing::internal::CaptureStdout();
    MyTrace("%d-%s", 7, "x");
    LogIntVec({1, -2, 3}, "list %s", "a");
    LogIntVec({}, "none");
    // Pushes out what stdio still buffers before the captured text is fetched.
    std::fflush(stdout);
    // "size 31" is the size 3 directly followed by the first value, 1, as nothing is printed
    // between them.
    EXPECT_EQ("7-x----- \n list a Vec size 31 -2 3 \n----- \n none Vec size 0\n",
              testing::internal::GetCapturedStdout());
}

TEST(Utility, LogFileOpensOncePerProcess) {
    static bool s_ran = false;  // the file is the process's: only the first run can see it opened
    if (s_ran) GTEST_SKIP() << "the log file was opened by an earlier run in this process";
    s_ran = true;
    testsupport::ScopedFileFolders folders;
    // Clock, zone and folder must be in place before the first LogFile call, since that call fixes
    // the file's name and place. In this zone the instant is already 15 November.
    testsupport::ScopedManualClock clock(1700000000);
    ScopedZone zone("CST-8");
    LogFile("line %d\n", 1);
    // The "%s" is written as it stands, and the null text after it adds nothing.
    LogFileStr("100%s\n");
    LogFileStr(nullptr);
    const std::string path = folders.writable() + "2023.11.15.log";
    EXPECT_EQ("line 1\n100%s\n", testsupport::readFile(path));

    // The file stays the one opened first, whatever the clock and folder say.
    clock->advanceSeconds(86400);
    testsupport::ScopedFileFolders other;
    LogFileStr("more\n");
    EXPECT_EQ("line 1\n100%s\nmore\n", testsupport::readFile(path));
    EXPECT_FALSE(IsFileExist((other.writable() + "2023.11.16.log").c_str()));
}

// Saves and loads JSON snapshots as "<name>.data" documents in the writable folder, whose header
// is the snapshot's name and whose root keeps the JSON text under tag 0.
class JsonDocumentTest : public ::testing::Test {
protected:
    // As in the game: the writable folder first.
    void SetUp() override { engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""}); }
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    // Writes a document by hand so that header, file name and content can disagree. With a null
    // tag0 the root holds just a number under tag 1, which gives a well-formed document without
    // any JSON text.
    void saveRaw(const char* file, const char* header, const char* tag0) {
        qk::qkDocument document(header);
        if (tag0)
            document.getRoot()->addString(0, tag0);
        else
            document.getRoot()->addInt(1, 5);
        ASSERT_TRUE(document.saveFile(file));
    }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(JsonDocumentTest, RoundTripAndFileLayout) {
    Json::Value value;
    value["a"] = 1;
    value["list"].append(2);
    value["text"] = "中文";
    ASSERT_TRUE(SaveJson(value, "Snap"));
    const std::string bytes = testsupport::readFile(m_folders.writable() + "Snap.data");
    // Stops the test here if the file is too short, as the lines below read its first five bytes.
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ("Snap", bytes.substr(0, 4));
    EXPECT_EQ(0, bytes[4]) << "unencrypted";

    qk::qkDocument document("Snap");
    ASSERT_TRUE(document.loadFile("Snap.data"));
    // Opens the file without LoadJson, to check the layout itself and not just that saving and
    // loading agree with each other.
    EXPECT_STREQ(Json::StyledWriter().write(value).c_str(), document.getRoot()->getString(0, 0, nullptr));

    Json::Value loaded;
    ASSERT_TRUE(LoadJson(loaded, "Snap"));
    EXPECT_EQ(value, loaded);
    EXPECT_TRUE(IsFileExist("Snap.data"));
    EXPECT_FALSE(IsFileExist("Nothing.data"));
    EXPECT_FALSE(IsFileExist(nullptr));
}

TEST_F(JsonDocumentTest, LoadFailuresLeaveTheValue) {
    saveRaw("Bad.data", "Bad", "not json");
    saveRaw("Empty.data", "Empty", nullptr);
    saveRaw("Other.data", "Header", "{}");
    saveRaw("Commented.data", "Commented", "// a note\n{ \"k\" : 2 /* inline */ }");
    Json::Value value("untouched");
    // The five failures are, in order, no file, text that does not parse, no text under tag 0, a
    // header that differs from the name, and a null name. The value is compared once after them.
    EXPECT_FALSE(LoadJson(value, "Missing"));
    EXPECT_FALSE(LoadJson(value, "Bad"));
    EXPECT_FALSE(LoadJson(value, "Empty"));
    EXPECT_FALSE(LoadJson(value, "Other")) << "the header is the name";
    EXPECT_FALSE(LoadJson(value, nullptr));
    EXPECT_EQ(Json::Value("untouched"), value);
    ASSERT_TRUE(LoadJson(value, "Commented"));
    EXPECT_EQ(2, value["k"].asInt());
}

// The write is the save writer's: the snapshot is handed over, and the failed
// write says why in one line there.
TEST_F(JsonDocumentTest, SaveReportsAFailedWrite) {
    const std::string folder = m_folders.writable() + "no/such/folder/";
    engine::FileUtils::shared().setWritablePath(folder);
    testsupport::LogRecorder log;
    // The result is true because the snapshot was handed over; it says nothing about the write,
    // whose failure shows up in the log alone.
    EXPECT_TRUE(SaveJson(Json::Value(1), "Lost"));
    // Waits for the pending write, so the log is complete when it is compared.
    engine::SaveWriter::shared().flush();
    EXPECT_EQ(std::vector<std::string>{"Save writer: " + folder +
                                       "Lost.data could not be written (No such file or "
                                       "directory)"},
              log.lines());
    // Without a name there is no file to hand over, so this failure is reported at once.
    EXPECT_FALSE(SaveJson(Json::Value(1), nullptr));
}

}  // namespace
