/*
 * Drives the shared CKeywordMgr with a keyword list written into a scoped resource folder and
 * checks how it masks text. A word is replaced by one star per byte, so the length stays the same
 * and the char buffer form can work in place. The string form also cuts long text and logs a
 * change, and the edit box form rewrites the box's text. The manager outlives a test, so SetUp
 * reloads the list and TearDown switches filtering off.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EditBox.h"
#include "shell/text/KeywordMgr.h"

namespace {

// Holds 200 letters, A to Z over and over, so one word in the list is far longer than the rest.
const std::string kLongWord = [] {
    std::string w;
    for (int i = 0; i < 200; ++i) w += static_cast<char>('A' + i % 26);
    return w;
}();

class KeywordMgrTest : public ::testing::Test {
protected:
    void SetUp() override { load("ab\naa\n中文\nbc\nabcd\n\n" + kLongWord + "\n"); }
    void TearDown() override {
        CKeywordMgr::GetInstance()->SetEnabled(false);
        engine::AutoreleasePool::current().drain();
    }
    // The file has to be in place before Reload reads it. Filtering is left switched on, so a test
    // about the disabled state must turn it off after this.
    void load(const std::string& list) {
        shelltest::putFile(m_folders.resources(), "ini/keywords.ini", list);
        CKeywordMgr::GetInstance()->Reload();
        CKeywordMgr::GetInstance()->SetEnabled(true);
    }
    static std::string filtered(std::string text) {
        CKeywordMgr::GetInstance()->Filte(text);
        return text;
    }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(KeywordMgrTest, Masking) {
    // The two characters of "中文" take three bytes each in UTF-8, hence six stars in the third row.
    const struct {
        std::string text;
        std::string masked;
    } cases[] = {
        {"xabyab", "x**y**"},
        {"aaa", "**a"},  // no overlapping matches
        {"说中文吧", "说******吧"},
        {"abcd", "**cd"},  // "ab" first; "bc" and "abcd" no longer match across its stars
        {"xbcd", "x**d"},  // "bc" masks, so "abcd" cannot match what is left
        {"<" + kLongWord + ">", "<" + std::string(200, '*') + ">"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string buffer = c.text;
        // For the empty text this points at the terminator, so the buffer form gets a valid empty
        // C string.
        CKeywordMgr::GetInstance()->Filte(&buffer[0]);
        EXPECT_EQ(c.masked, buffer.c_str()) << c.text;
        EXPECT_EQ(c.masked, filtered(c.text)) << c.text;
    }
    EXPECT_EQ(7u, CKeywordMgr::GetInstance()->GetWords().size()) << "the empty line is a word that never matches";
}

TEST_F(KeywordMgrTest, StringFormLogsEveryChange) {
    testsupport::LogRecorder log;
    EXPECT_EQ("x**y**", filtered("xabyab"));
    EXPECT_EQ(std::vector<std::string>{"CKeywordMgr::Filte\n org: xabyab\n dst: x**y**\n"}, log.lines());

    log.clear();
    const std::string fits(1023, 'z');
    EXPECT_EQ(fits, filtered(fits));
    EXPECT_TRUE(log.lines().empty());

    // No word matches here; the cut alone counts as a change and is logged.
    const std::string longText(1500, 'z');
    EXPECT_EQ(fits, filtered(longText)) << "cut to 1,023 bytes";
    EXPECT_EQ(1, shelltest::countLines(log, "CKeywordMgr::Filte\n org: "));

    // A three-byte character over bytes 1021..1023 is not cut in half.
    const std::string straddling = std::string(1021, 'z') + "中" + std::string(476, 'z');
    EXPECT_EQ(std::string(1021, 'z'), filtered(straddling));
    // Here the character fills bytes 1020 to 1022, the last three that fit, so 1,023 bytes remain.
    const std::string ending = std::string(1020, 'z') + "中" + std::string(477, 'z');
    EXPECT_EQ(ending.substr(0, 1023), filtered(ending)) << "a character that ends at the limit stays";
    // Stray continuation bytes are pieces of their own: the cut keeps what
    // fits instead of walking back through the whole run.
    const std::string stray = std::string(1000, 'z') + std::string(500, '\x80');
    EXPECT_EQ(stray.substr(0, 1023), filtered(stray));
    // The lead byte E4 announces three bytes, but a "z" follows the second. Those two bytes end
    // exactly at the limit and are kept.
    const std::string cutShort = std::string(1021, 'z') + "\xE4\xB8" + std::string(477, 'z');
    EXPECT_EQ(cutShort.substr(0, 1023), filtered(cutShort)) << "a malformed piece that fits stays";
}

TEST_F(KeywordMgrTest, DisabledChangesNothing) {
    CKeywordMgr* mgr = CKeywordMgr::GetInstance();
    mgr->SetEnabled(false);
    testsupport::LogRecorder log;
    char buffer[] = "xabyab";
    mgr->Filte(buffer);
    EXPECT_STREQ("xabyab", buffer);
    EXPECT_EQ("xabyab", filtered("xabyab"));
    const std::string longText(1500, 'a');
    // Switched off, the string form skips the cut to 1,023 bytes as well as the masking.
    EXPECT_EQ(longText, filtered(longText));
    engine::EditBox* box = engine::EditBox::create(engine::Size(200, 40), nullptr);
    box->setText("xabyab");
    mgr->Filte(box);
    EXPECT_STREQ("xabyab", box->getText());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeywordMgrTest, EditBoxForm) {
    engine::EditBox* box = engine::EditBox::create(engine::Size(200, 40), nullptr);
    box->setText("an ab");
    CKeywordMgr::GetInstance()->Filte(box);
    EXPECT_STREQ("an **", box->getText());
    box->setText("");
    CKeywordMgr::GetInstance()->Filte(box);
    EXPECT_STREQ("", box->getText());
    // The cast is needed because a bare nullptr would fit both the char pointer and the edit box
    // form. The check is that the call returns.
    CKeywordMgr::GetInstance()->Filte(static_cast<engine::EditBox*>(nullptr));
}

TEST_F(KeywordMgrTest, CrLfListAndMissingList) {
    // A CR left on a word would make it "ab\r", which "xabyab" does not contain.
    load("ab\r\n中文\r\n\r\n");
    EXPECT_EQ((std::vector<std::string>{"ab", "中文", ""}), CKeywordMgr::GetInstance()->GetWords());
    EXPECT_EQ("x**y** ******", filtered("xabyab 中文"));
    EXPECT_EQ("a\rb", filtered("a\rb"));

    std::remove((m_folders.resources() + "ini/keywords.ini").c_str());
    // Reload with no file empties the list instead of keeping the old words.
    CKeywordMgr::GetInstance()->Reload();
    EXPECT_TRUE(CKeywordMgr::GetInstance()->GetWords().empty());
    EXPECT_EQ("xabyab", filtered("xabyab"));
}

}  // namespace
