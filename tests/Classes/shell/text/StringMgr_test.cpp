/*
 * Checks the text table that CStringMgr builds from ini/strRes.ini. The table is read when
 * Instance is first called and then kept for the process, so a test writes its file before that
 * call and uses Release or Reload to have it read again. GetStr answers an unknown id with an
 * empty text, which is why Count is needed to tell an empty entry from an absent one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/services/FileUtils.h"
#include "shell/text/StringMgr.h"

namespace {

using kelvo::CStringMgr;

class StringMgrTest : public ::testing::Test {
protected:
    // Drops a table left by an earlier test, so that the next Instance call reads this test's
    // file.
    void SetUp() override { CStringMgr::Release(); }
    void TearDown() override { CStringMgr::Release(); }
    void put(const std::string& text) { shelltest::putFile(m_folders.resources(), "ini/strRes.ini", text); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(StringMgrTest, LineRules) {
    // Only the two characters "\n" turn into a line feed. STR_BACKSLASH holds a\tb\\n in the file:
    // "\t" stays as two characters, and of the last three the final pair becomes the line feed
    // while the first backslash stays.
    put("STR_HEADER=skipped, the first line is never read\n"
        "STR_A=one\\ntwo\n"
        "STR_FIRST=first\n"
        "STR_FIRST=second\n"
        "  STR_PADDED  =  kept blanks \n"
        "\tSTR_TAB=tab stays in the id\n"
        "[Section]\n"
        "STR_UNDER=headers are ignored\n"
        "; STR_SEMI=comment\n"
        "// STR_SLASH=comment\n"
        "/* STR_OPEN=comment\n"
        "STR_INSIDE=comment\n"
        "*/STR_AFTER=after\n"
        "STR_EQ=a=b\n"
        "STR_EMPTY=\n"
        "STR_BACKSLASH=a\\tb\\\\n\n"
        "STR_LAST=no line feed");
    testsupport::LogRecorder log;
    CStringMgr* table = CStringMgr::Instance();
    const struct {
        const char* id;
        const char* text;
    } cases[] = {
        {"STR_HEADER", ""},
        {"STR_A", "one\ntwo"},
        {"STR_FIRST", "first"},
        {"STR_PADDED", "  kept blanks "},
        {"\tSTR_TAB", "tab stays in the id"},
        {"STR_UNDER", "headers are ignored"},
        {"STR_SEMI", ""},
        {"STR_SLASH", ""},
        {"STR_OPEN", ""},
        {"STR_INSIDE", ""},
        {"*/STR_AFTER", "after"},
        {"STR_EQ", "a=b"},
        {"STR_EMPTY", ""},
        {"STR_BACKSLASH", "a\\tb\\\n"},
        {"STR_LAST", "no line feed"},
        {"STR_MISSING", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.text, table->GetStr(c.id)) << c.id;
    EXPECT_STREQ("", table->GetStr(nullptr));
    EXPECT_EQ(10u, table->Count());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(table, CStringMgr::Singleton());
}

TEST_F(StringMgrTest, CrLfEndsLeaveNoTrace) {
    put("header\r\nSTR_A=a\r\nSTR_B = b\\nc \r\n\r\nSTR_C=c\r\n");
    CStringMgr* table = CStringMgr::Instance();
    EXPECT_STREQ("a", table->GetStr("STR_A"));
    // The CR goes but the blank before it stays, as does the blank after "=".
    EXPECT_STREQ(" b\nc ", table->GetStr("STR_B"));
    EXPECT_STREQ("c", table->GetStr("STR_C"));
    EXPECT_EQ(3u, table->Count());
}

TEST_F(StringMgrTest, OnlyEntryOnTheFirstLineAndMissingFile) {
    put("STR_ONLY=on the header line");
    EXPECT_EQ(0u, CStringMgr::Instance()->Count());
    // Without this the next Instance call would return the table already read and the missing file
    // would go unnoticed.
    CStringMgr::Release();

    std::remove((m_folders.resources() + "ini/strRes.ini").c_str());
    testsupport::LogRecorder log;
    EXPECT_EQ(0u, CStringMgr::Instance()->Count());
    EXPECT_STREQ("", CStringMgr::Instance()->GetStr("STR_ONLY"));
    EXPECT_TRUE(log.lines().empty()) << "a missing table is silent";
}

TEST_F(StringMgrTest, ReloadReadsTheNewestCopy) {
    put("header\nSTR_KEEP=old\nSTR_GONE=gone\n");
    CStringMgr* table = CStringMgr::Instance();
    EXPECT_STREQ("gone", table->GetStr("STR_GONE"));

    engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""});
    shelltest::putFile(m_folders.writable(), "ini/strRes.ini", "header\nSTR_KEEP=new\n");
    // Comes after the new file is written and before Reload, so the path is looked up afresh.
    engine::FileUtils::shared().purgeCachedEntries();
    table->Reload();
    EXPECT_STREQ("new", table->GetStr("STR_KEEP")) << "the writable copy wins";
    // Reload replaces the table: an id absent from the new file is gone, not carried over.
    EXPECT_STREQ("", table->GetStr("STR_GONE"));
}

}  // namespace
