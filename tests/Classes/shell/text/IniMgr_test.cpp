/*
 * Exercises CIniMgr's cached tables: how values are parsed, how sections are looked up and when a
 * file is read again. A lookup loads its file on first use and keeps the table, even an empty one
 * for a missing file. Reload makes the manager forget one file, while OnUpdateFin makes it look
 * again at where its files are found. The tests write real files into scoped folders and go
 * through the one shared manager.
 */
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <string>

#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "Classes/shell/ShellTestSupport.h"

namespace {

// The manager lives for the process: every test uses files of its own and
// forgets them at the end.
class IniMgrTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& f : m_used) CIniMgr::GetInstance()->Reload(f.c_str());
    }
    // Records the name for TearDown and returns a pointer into the stored copy. The list never
    // moves its elements, so earlier pointers stay valid as more names are added.
    const char* use(const std::string& file) {
        m_used.push_back(file);
        return m_used.back().c_str();
    }
    std::string putPackage(const std::string& file, const std::string& text) {
        return shelltest::putFile(m_folders.resources(), file, text);
    }
    testsupport::ScopedFileFolders m_folders;
    std::list<std::string> m_used;  // stable addresses for the names handed out
};

// The default 99 marks values that are refused: no digits, or a number too wide for 32 bits, such
// as 4294967296 or nine significant hex digits. Trailing junk is ignored (12abc gives 12), a
// leading zero does not mean octal (010 gives 10), and 0xFFFF0000 wraps to -65536.
TEST_F(IniMgrTest, IntegerLookups) {
    putPackage("ini/int.ini",
               "[S]\n"
               "hex=0x1F\nHEX=0X10\nneg=-5\njunk=12abc\nlead=010\nword=abc\nempty=\n"
               "colour=0xFFFF0000\nwhite=-1\nwide=4294967296\nlow=-2147483649\nmin=-2147483648\n"
               "nine=0x1FFFFFFFF\nzeros=0x00000000FF\nblank= 7\nbare=0x\nhexjunk=0x1Fzz\nplus=+4\n");
    const char* file = use("ini/int.ini");
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"hex", 31},  {"HEX", 16},      {"neg", -5},        {"junk", 12},   {"lead", 10},
        {"word", 99}, {"empty", 99},    {"colour", -65536}, {"white", -1},  {"wide", 99},
        {"low", 99},  {"min", INT_MIN}, {"nine", 99},       {"zeros", 255}, {"blank", 7},
        {"bare", 99}, {"hexjunk", 31},  {"plus", 4},        {"absent", 99},
    };
    CIniMgr* mgr = CIniMgr::GetInstance();
    for (const auto& c : cases) EXPECT_EQ(c.expected, mgr->GetValue(file, "S", c.key, 99)) << c.key;
    EXPECT_EQ(99, mgr->GetValue(file, "NoSection", "hex", 99));
    EXPECT_EQ(static_cast<int>(0xFFFF0000u), mgr->GetValue(file, "S", "colour", 0));
}

TEST_F(IniMgrTest, TextLookupsReturnTheTablesOwnText) {
    putPackage("ini/text.ini", "[A]\nk=v\n[B]\nclone=A\n");
    const char* file = use("ini/text.ini");
    CIniMgr* mgr = CIniMgr::GetInstance();
    // Must come before the first GetValue, which loads the file and would fill the table.
    EXPECT_TRUE(mgr->GetIni(file).GetData().empty()) << "GetIni never loads";
    const char* first = mgr->GetValue(file, "B", "k", nullptr);
    EXPECT_STREQ("v", first);
    // Compares addresses, not text: the cloned section hands out the very same string as the
    // section it was cloned from.
    EXPECT_EQ(first, mgr->GetValue(file, "A", "k", "other"));
    EXPECT_EQ(nullptr, mgr->GetValue(file, "A", "none", nullptr));
    EXPECT_TRUE(mgr->IsSectionExist(file, "B"));
    EXPECT_EQ(1u, mgr->GetSectionInfo(file, "B").size());
    EXPECT_TRUE(mgr->GetSectionInfo(file, "C").empty());
    EXPECT_TRUE(mgr->GetIni(file).IsSectionExist("A"));
}

TEST_F(IniMgrTest, MissingFileLogsOnceAndIsSeenOnlyAfterUpdateOrReload) {
    CIniMgr* mgr = CIniMgr::GetInstance();
    const char* late = use("ini/late.ini");
    const char* later = use("ini/later.ini");
    testsupport::LogRecorder log;
    // Three failed lookups must log a single line, because the first one leaves an empty table
    // that answers the others.
    for (int i = 0; i < 3; ++i) EXPECT_STREQ("d", mgr->GetValue(late, "S", "k", "d"));
    EXPECT_EQ(1, shelltest::countLines(log, "打开文件 ini/late.ini 失败"));

    putPackage("ini/late.ini", "[S]\nk=arrived\n");
    EXPECT_STREQ("d", mgr->GetValue(late, "S", "k", "d")) << "the empty table stays";
    mgr->OnUpdateFin();
    EXPECT_STREQ("arrived", mgr->GetValue(late, "S", "k", "d"));

    EXPECT_EQ(5, mgr->GetValue(later, "S", "n", 5));
    putPackage("ini/later.ini", "[S]\nn=6\n");
    EXPECT_EQ(5, mgr->GetValue(later, "S", "n", 5));
    // Reload names one file, where OnUpdateFin above covered the manager's tables in general;
    // either one lets a file that arrived late be seen.
    mgr->Reload(later);
    EXPECT_EQ(6, mgr->GetValue(later, "S", "n", 5));
    EXPECT_EQ(1, shelltest::countLines(log, "打开文件 ini/later.ini 失败"));
}

TEST_F(IniMgrTest, WritableCopyWinsAfterUpdateAndSamePathKeepsSetValues) {
    // The writable folder is searched first, so a copy placed there later hides the package's file
    // of the same name.
    engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""});
    putPackage("ini/win.ini", "[S]\nk=package\n");
    const char* file = use("ini/win.ini");
    CIniMgr* mgr = CIniMgr::GetInstance();
    EXPECT_STREQ("package", mgr->GetValue(file, "S", "k", ""));
    EXPECT_TRUE(mgr->SetValue(file, "S", "extra", "set"));
    EXPECT_TRUE(mgr->SetValue(file, "Made", "key", "1"));
    EXPECT_FALSE(mgr->SetValue(file, "S", "k", nullptr));
    EXPECT_STREQ("package", mgr->GetValue(file, "S", "k", "")) << "a null value changes nothing";

    // The file still resolves to the package path, so the table is kept along with the values set
    // by hand.
    mgr->OnUpdateFin();
    EXPECT_STREQ("set", mgr->GetValue(file, "S", "extra", "")) << "unchanged path keeps the table";
    EXPECT_EQ(1, mgr->GetValue(file, "Made", "key", 0));

    // Now the name resolves to the writable folder. The changed path makes the manager load the
    // new file, and the value set earlier is lost with the old table.
    shelltest::putFile(m_folders.writable(), "ini/win.ini", "[S]\nk=download\n");
    mgr->OnUpdateFin();
    EXPECT_STREQ("download", mgr->GetValue(file, "S", "k", ""));
    EXPECT_STREQ("", mgr->GetValue(file, "S", "extra", ""));
    EXPECT_EQ(m_folders.writable() + "ini/win.ini", mgr->GetIni(file).GetFullPath());
}

}  // namespace
