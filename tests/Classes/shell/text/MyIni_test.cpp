#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "engine/services/FileUtils.h"
#include "shell/text/MyIni.h"
#include "shell/text/IniMgr.h"
#include "Classes/shell/ShellTestSupport.h"

namespace {

using Table = CMyIni::SectionTable;

class MyIniTest : public ::testing::Test {
protected:
    // Writes ini/<name> in the package folder and opens it.
    std::string put(const std::string& name, const std::string& text) {
        return shelltest::putFile(m_folders.resources(), "ini/" + name, text);
    }
    testsupport::ScopedFileFolders m_folders;
};

// Every line rule in one file; the comment on each line says what it shows
// (several differ on purpose from the engine layer's ini file).
TEST_F(MyIniTest, LineRules) {
    const std::string text =
        "[A]\n"
        "a=b=c\n"                        // value after the first "="
        "=x\n"                           // empty key
        "k=\n"                           // empty value
        "key = value ; not a comment\n"  // blank stays in key and value, ";" inside stays
        "\tk=v\n"                        // tab is not trimmed
        "   b=2\n"                       // blanks are
        "   [B]\n"                       // blank-indented header: no "=", ignored
        "c=3\n"                          // still in A
        "[NoClose\n"                     // header without "]": ignored
        "d=4\n"
        "[C] trailing text\n"  // text after "]" ignored
        "e=5\n"
        "[]\n"  // the empty name
        "f=6\n"
        "[ sp ]\n"  // blanks inside belong to the name
        "g=7\n"
        "/* one line */\n"  // opens a block comment all the same
        "h=8\n"
        "*/\n"  // ends it, ignored itself
        "i=9\n"
        "/* again\n"
        "j=10\n"
        "*/k2=v2\n"  // ends it and is read
        "; semi=1\n"
        "// slashes=2\n"
        "/x=11\n"  // a slash and another character: read
        "[D]\n"
        "m=1\n"
        "[E]\n"
        "[D]\n"  // repeated: warned, keys go to 重复项
        "m=2\n"
        "[D]\n"  // no second warning
        "n=3\n"
        "[F]\n"
        "[F]\n"  // the first F left no section: not a repeat
        "o=1\n"
        "[L]\n"
        "long=" +
        std::string(1995, 'x') +
        "\n"
        "next=1";  // last line without line feed
    const std::string path = put("rules.ini", text);
    testsupport::LogRecorder log;
    CMyIni ini("ini/rules.ini");

    const Table expected = {
        {"A",
         {{"a", "b=c"},
          {"", "x"},
          {"k", ""},
          {"key ", " value ; not a comment"},
          {"\tk", "v"},
          {"b", "2"},
          {"c", "3"},
          {"d", "4"}}},
        {"C", {{"e", "5"}}},
        {"", {{"f", "6"}}},
        {" sp ", {{"g", "7"}, {"i", "9"}, {"*/k2", "v2"}, {"/x", "11"}}},
        {"D", {{"m", "1"}}},
        {"重复项", {{"m", "2"}, {"n", "3"}}},
        {"F", {{"o", "1"}}},
        {"L", {{"long", std::string(1023 - 5, 'x')}, {"next", "1"}}},
    };
    EXPECT_EQ(expected, ini.GetData());
    EXPECT_EQ("ini/rules.ini", ini.GetFileName());
    EXPECT_EQ(path, ini.GetFullPath());

    const std::string warning = "\t\t警告: ini文件 " + path + " 含有两项以上 Section 为 D 的数据, ";
    EXPECT_EQ(1, shelltest::countLines(log, warning));
    EXPECT_EQ(1, shelltest::countLines(log, "警告"));

    EXPECT_STREQ(nullptr, ini.GetValue("A", "key", nullptr)) << "the key is \"key \"";
    EXPECT_STREQ(" value ; not a comment", ini.GetValue("A", "key ", nullptr));
}

TEST_F(MyIniTest, KeysBeforeAnyHeaderAndCrLfEnds) {
    put("crlf.ini", "top=1\r\n[A]\r\nk=v\r\nx=1 \r\n\r\n[B]\r\ny=2\r\n[]\r\nz=3\r\n");
    testsupport::LogRecorder log;
    CMyIni ini("ini/crlf.ini");
    const Table expected = {
        {"", {{"top", "1"}}},
        {"A", {{"k", "v"}, {"x", "1 "}}},  // the CR goes, the blank before it stays
        {"B", {{"y", "2"}}},
        {"重复项", {{"z", "3"}}},  // "[]" repeats the section of the top keys
    };
    EXPECT_EQ(expected, ini.GetData());
    EXPECT_EQ(1, shelltest::countLines(log, "Section 为  的数据"));
}

TEST_F(MyIniTest, CloneChains) {
    put("clone.ini",
        "[A]\nx=1\ny=3\n"
        "[B]\nclone=A\nx=2\n"
        "[C]\nclone=B\nw=4\n"
        "[Lost]\nclone=Nowhere\n"
        "[P]\nclone=Q\np=1\n"
        "[Q]\nclone=P\nq=1\n"
        "[Self]\nclone=Self\n");
    CMyIni ini("ini/clone.ini");
    const struct {
        const char* section;
        const char* key;
        const char* value;  // null: the default
    } cases[] = {
        {"B", "x", "2"},           {"B", "y", "3"},         {"B", "z", nullptr}, {"B", "clone", "A"},
        {"C", "y", "3"},           {"C", "x", "2"},         {"C", "w", "4"},     {"Lost", "x", nullptr},
        {"P", "q", "1"},           {"Q", "p", "1"},         {"P", "z", nullptr}, {"Self", "x", nullptr},
        {"Missing", "x", nullptr}, {nullptr, "x", nullptr},
    };
    for (const auto& c : cases) {
        const char* got = ini.GetValue(c.section, c.key, "default");
        EXPECT_STREQ(c.value ? c.value : "default", got) << (c.section ? c.section : "null") << "/" << c.key;
    }
    EXPECT_EQ(nullptr, ini.GetValue("B", "z", nullptr)) << "a null default comes back null";
    EXPECT_EQ(ini.GetData().at("A").at("y").c_str(), ini.GetValue("B", "y", nullptr)) << "the table's own text";
    EXPECT_TRUE(ini.GetSectionInfo("C").count("clone"));
    EXPECT_FALSE(ini.GetSectionInfo("C").count("y")) << "no clone fallback";
    EXPECT_TRUE(ini.GetSectionInfo("Missing").empty());
    EXPECT_TRUE(ini.IsSectionExist("Lost"));
    EXPECT_FALSE(ini.IsSectionExist("Nowhere"));
}

// Lookups are kept once followed; every change to the table, and a key text
// that changes under the same pointer, must still be answered afresh.
TEST_F(MyIniTest, KeptLookupsFollowEveryChange) {
    put("kept.ini", "[A]\nx=1\ny=3\n[B]\nclone=A\nx=2\nn=0x10\n");
    CMyIni ini("ini/kept.ini");
    EXPECT_STREQ("3", ini.GetValue("B", "y", nullptr));
    EXPECT_EQ(nullptr, ini.GetValue("B", "z", nullptr));
    EXPECT_TRUE(ini.SetValue("A", "y", "9"));
    EXPECT_TRUE(ini.SetValue("A", "z", "7"));
    EXPECT_STREQ("9", ini.GetValue("B", "y", nullptr)) << "through the clone";
    EXPECT_STREQ("7", ini.GetValue("B", "z", nullptr));

    char key[4] = "x";
    EXPECT_STREQ("2", ini.GetValue("B", key, nullptr));
    key[0] = 'y';
    EXPECT_STREQ("9", ini.GetValue("B", key, nullptr)) << "same pointer, other text";
    char section[4] = "B";
    EXPECT_STREQ("9", ini.GetValue(section, key, nullptr));
    section[0] = 'A';
    key[0] = 'x';
    EXPECT_STREQ("1", ini.GetValue(section, key, nullptr));

    int value = 0;
    EXPECT_TRUE(ini.GetNumber("B", "n", CIniMgr::ParseInt, value));
    EXPECT_EQ(16, value);
    auto decimalOnly = [](const char* text, int& out) {
        out = std::atoi(text);
        return text[0] != '0';
    };
    EXPECT_FALSE(ini.GetNumber("B", "n", decimalOnly, value)) << "each reader reads for itself";
    EXPECT_FALSE(ini.GetNumber("B", "none", CIniMgr::ParseInt, value));

    put("other.ini", "[B]\ny=other\n");
    CMyIni other("ini/other.ini");
    EXPECT_STREQ("other", other.GetValue("B", "y", nullptr));
    ini = std::move(other);
    EXPECT_STREQ("other", ini.GetValue("B", "y", nullptr));
    EXPECT_STREQ("9", other.GetValue("B", "y", nullptr));
    other.Clear();
    EXPECT_EQ(nullptr, other.GetValue("B", "y", nullptr));
}

TEST_F(MyIniTest, MissingFileLogsAndStaysEmpty) {
    testsupport::LogRecorder log;
    CMyIni ini;
    EXPECT_FALSE(ini.Open("ini/missing.ini"));
    EXPECT_TRUE(log.contains("打开文件 ini/missing.ini 失败"));
    EXPECT_TRUE(ini.GetData().empty());
    EXPECT_EQ("ini/missing.ini", ini.GetFileName());

    log.clear();
    const std::string absent = m_folders.resources() + "ini/none.ini";
    EXPECT_FALSE(ini.Open(absent.c_str()));
    EXPECT_EQ(1, shelltest::countLines(log, "打开文件 " + absent + " 失败"));
}

TEST_F(MyIniTest, SetValueAndUpdateFin) {
    put("upd.ini", "[S]\nk=package\n");
    CMyIni ini("ini/upd.ini");
    EXPECT_TRUE(ini.SetValue("S", "extra", "1"));
    EXPECT_TRUE(ini.SetValue("New", "k", "2"));
    EXPECT_FALSE(ini.SetValue("S", "k", nullptr));
    EXPECT_STREQ("package", ini.GetValue("S", "k", nullptr));

    ini.OnUpdateFin();  // same path: everything stays
    EXPECT_STREQ("1", ini.GetValue("S", "extra", nullptr));
    EXPECT_STREQ("2", ini.GetValue("New", "k", nullptr));

    engine::FileUtils& files = engine::FileUtils::shared();
    files.setSearchPaths({m_folders.writable(), ""});
    shelltest::putFile(m_folders.writable(), "ini/upd.ini", "[S]\nk=download\n");
    files.purgeCachedEntries();
    ini.OnUpdateFin();
    EXPECT_EQ(m_folders.writable() + "ini/upd.ini", ini.GetFullPath());
    EXPECT_STREQ("download", ini.GetValue("S", "k", nullptr));
    EXPECT_EQ(nullptr, ini.GetValue("S", "extra", nullptr));
    EXPECT_FALSE(ini.IsSectionExist("New"));
}

TEST_F(MyIniTest, MoveAssignmentSwapsEverything) {
    put("one.ini", "[S]\nk=1\n");
    put("two.ini", "[T]\nk=2\n");
    CMyIni target("ini/one.ini");
    CMyIni source("ini/two.ini");
    target = std::move(source);
    EXPECT_EQ("ini/two.ini", target.GetFileName());
    EXPECT_STREQ("2", target.GetValue("T", "k", nullptr));
    EXPECT_FALSE(target.IsSectionExist("S"));
    EXPECT_EQ("ini/one.ini", source.GetFileName());
}

}  // namespace
