/*
 * Checks the sectioned text file class from parsing to writing. Text is read line by line into
 * sections and items that keep their order, getters read them with defaults, and changes mark the
 * object as modified. That mark decides whether an unforced write does anything, and an object
 * tied to a writable path also writes itself back when it is destroyed. The tests further cover
 * use on a worker thread, sections that outlive their file, and the encrypted form that begins
 * with a fixed marker.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "io/qkAES.h"
#include "io/qkIniFile.h"
#include "support/TestSupport.h"

namespace {

using qk::qkIniFile;

// "section.key=value" per item, in file order, for comparing whole files.
std::string dump(const qkIniFile& ini) {
    std::string out;
    for (const auto& s : ini.fields().entries()) {
        out += "[" + s.first + "]";
        for (const auto& i : s.second->items().entries())
            out += " " + i.first + "=" + i.second->getValue().c_str() + ";";
    }
    return out;
}

class IniTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(IniTest, CommentAndLineRules) {
    // Some results are easy to break. A line on which a block comment opens is lost whole, even if
    // the opening mark stands behind a semicolon. A closing mark ends a semicolon comment, so the
    // text after it joins the value. Spaces around keys and values are removed but a leading tab
    // is not. Only the first equals sign splits a line, and a line without one is ignored. A
    // section that appears twice is merged: k keeps its place with the new value 2, and j is added
    // behind it.
    const struct {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"[a]\n x = 1 ; note\ny=2//c\n", "[a] x=1; y=2;"},
        {"[s]\nk = v /* start\nignored = 1\nend */ z = 3\n", "[s] z=3;"},
        {"[s]\na = 1 ; x */ b\n", "[s] a=1  b;"},
        {"[ s ]\n", "[s]"},
        {"[s]\n[s\n", "[s]"},
        {"[s]\na = b = c\n", "[s] a=b = c;"},
        {"[s]\n\tk = 1\n", "[s] \tk=1;"},
        {"[s]\r\nk = 1\r\n", "[s] k=1;"},
        {"[s]\n = v\nnoequals\n", "[s] =v;"},
        {"[s]\nk=1\n[t]\n[s]\nk=2\nj=3\n", "[s] k=2; j=3;[t]"},
        {"[s]\na=1 ; x /* opens\nb=2\n*/\nc=3\n", "[s] c=3;"},
        {"   \n[s]\n  \nk=\n", "[s] k=;"},
        {"[s]\nk=v", "[s] k=v;"},
    };
    for (const auto& c : cases) {
        qkIniFile* ini = qkIniFile::createWithString(c.text);
        EXPECT_EQ(c.parsed, dump(*ini)) << c.text;
        EXPECT_FALSE(ini->isModify()) << "parsing never marks modified";
    }
}

TEST_F(IniTest, ItemBeforeAnySectionIsReportedAndIgnored) {
    testsupport::AssertRecorder asserts;
    qkIniFile* ini = qkIniFile::createWithString("x=1\n[s]\ny=2\n");
    EXPECT_EQ("[s] y=2;", dump(*ini));
    EXPECT_EQ(std::vector<std::string>{"qkIniFile: field is null"}, asserts.messages());
}

TEST_F(IniTest, LongLinesKeepTheir255FirstCharacters) {
    // The line is 300 characters long. The first 255 are kept, two of them are the key and the
    // equals sign, so 253 characters of value remain.
    std::string text = "[s]\nk=" + std::string(298, 'v') + "\n";
    qkIniFile* ini = qkIniFile::createWithString(text.c_str());
    EXPECT_EQ(std::string(253, 'v'), ini->getItem("s", "k", ""));
}

TEST_F(IniTest, TypedGettersAndDefaults) {
    qkIniFile* ini = qkIniFile::createWithString("[s]\ni = 42\nf = 0.75\nb = 0\nempty =\nword = abc\n");
    EXPECT_EQ(42, ini->getItemInt("s", "i", -1));
    // An empty value counts as missing for the typed getters and gives the default, whereas the
    // text abc is converted and gives 0. The plain text getter differs and returns the empty
    // string itself.
    EXPECT_EQ(-1, ini->getItemInt("s", "empty", -1));
    EXPECT_EQ(0, ini->getItemInt("s", "word", -1));
    EXPECT_EQ(-1, ini->getItemInt("t", "i", -1));
    EXPECT_FLOAT_EQ(0.75f, ini->getItemFloat("s", "f", 0));
    EXPECT_FLOAT_EQ(2.5f, ini->getItemFloat("s", "missing", 2.5f));
    EXPECT_FALSE(ini->getItemBool("s", "b", true));
    EXPECT_TRUE(ini->getItemBool("s", "empty", true));
    EXPECT_STREQ("", ini->getItem("s", "empty", "dflt"));
    EXPECT_STREQ("dflt", ini->getItem("s", "nokey", "dflt"));
}

TEST_F(IniTest, WriterFormatIsExact) {
    qkIniFile* ini = qkIniFile::create();
    ini->setItem("s", "k", 5);
    // Floats are written with six decimals and booleans as 1, which is what the expected text
    // further down relies on.
    ini->setItem("s", "f", 0.5f);
    ini->setItemBool("s", "b", true);
    ini->addField("empty");
    ini->setItem("t", "text", "a = b");
    ini->setItem("s", "k", "6");  // keeps its place
    EXPECT_TRUE(ini->isModify());
    ASSERT_TRUE(ini->writeToFile("out.ini", false, false));
    EXPECT_FALSE(ini->isModify());
    EXPECT_EQ("[s]\r\nk = 6\r\nf = 0.500000\r\nb = 1\r\n[empty]\r\n[t]\r\ntext = a = b\r\n",
              testsupport::readFile(m_folders.writable() + "out.ini"));
    // The successful write cleared the modified mark, so a second unforced write has nothing to do
    // and returns false.
    EXPECT_FALSE(ini->writeToFile("out2.ini", false, false)) << "nothing modified";
    EXPECT_TRUE(ini->writeToFile("deep/er/out3.ini", false, true)) << "force makes folders";
}

TEST_F(IniTest, ReadsTheFixtureWithCrLfAndComments) {
    testsupport::writeFile(m_folders.resources() + "sample.ini",
                           testsupport::readFile(testsupport::fixturePath("ini/sample.ini")));
    qkIniFile* ini = qkIniFile::createWithFile("sample.ini");
    EXPECT_EQ("[Layout] width=640; height=960;[Texts] title=Hero Hall; empty=; ratio=0.75;", dump(*ini));
    ini->setItem("Layout", "width", 1);
    EXPECT_FALSE(ini->write()) << "a resource file is never written back";
}

TEST_F(IniTest, WritableFileIsCreatedOnFirstWriteAndWrittenBackOnDestruction) {
    {
        qkIniFile ini;
        // The load reports false because there is no file yet, but the object still remembers the
        // path. That is what lets the end of this scope write the new file.
        EXPECT_FALSE(ini.initWithWritablePath("downloadConfig.ini", false));
        EXPECT_TRUE(ini.isEmpty());
        ini.setItem("pack", "version", "1.0.2");
    }
    EXPECT_EQ("[pack]\r\nversion = 1.0.2\r\n", testsupport::readFile(m_folders.writable() + "downloadConfig.ini"));
    qkIniFile* again = qkIniFile::createWithWritablePath("downloadConfig.ini");
    EXPECT_STREQ("1.0.2", again->getItem("pack", "version", ""));
}

// The downloader keeps its bookkeeping file on its own thread, which has no
// autorelease pool: reading and writing back must not need one.
TEST_F(IniTest, WritableFileIsReadAndWrittenBackOnAWorkerThread) {
    engine::AutoreleasePool::current();  // owned by this (the main) thread
    testsupport::writeFile(m_folders.writable() + "downloadConfig.ini", "[pack]\nversion = 1\n");
    testsupport::AssertRecorder asserts;
    std::string before;
    std::thread worker([&] {
        qkIniFile ini;
        ASSERT_TRUE(ini.initWithWritablePath("downloadConfig.ini", false));
        before = ini.getItem("pack", "version", "");
        // The object is destroyed when the lambda ends, so the write-back happens on the worker
        // before join returns. Only after the join are the file and the captured text read.
        ini.setItem("pack", "version", "2");
    });
    worker.join();
    EXPECT_EQ("1", before);
    EXPECT_EQ("[pack]\r\nversion = 2\r\n", testsupport::readFile(m_folders.writable() + "downloadConfig.ini"));
    EXPECT_EQ(std::vector<std::string>{}, asserts.messages());
    EXPECT_EQ(0u, engine::AutoreleasePool::current().size());
}

// A section kept by a caller across a reload belongs to the old content: it
// must not mark the file, nor reach it after the file is gone.
TEST_F(IniTest, SectionKeptAcrossAReloadIsDetached) {
    auto* ini = new qkIniFile();
    ini->initWithString("[s]\nk=1\n", false);
    qk::qkIniField* kept = ini->getField("s");
    // Without this extra reference the reload could free the section while the test still holds
    // the pointer.
    kept->retain();
    ini->reload();
    kept->addItem("k", "2");
    EXPECT_FALSE(ini->isModify());
    // The reload built a new section from the original text, so the change made through the old
    // one is not visible here.
    EXPECT_STREQ("1", ini->getItem("s", "k", ""));
    qk::qkIniField* again = ini->getField("s");
    again->retain();
    // Drops the only reference the test holds on the file object, while the section lives on
    // through its own. Its link back to the file must be cut by then, or the next change would
    // mark freed memory.
    ini->release();
    again->addItem("k", "3");  // the file is gone
    kept->release();
    again->release();
}

TEST_F(IniTest, SectionOperations) {
    qkIniFile* ini = qkIniFile::createWithString("[a]\nx=1\n[b]\ny=2\n[c]\nz=3\n");
    // The first argument is the new name and the second the existing one. Renaming to itself, to
    // an empty name or from a missing section is refused, and a refusal does not count as a
    // modification.
    EXPECT_FALSE(ini->renameField("a", "a"));
    EXPECT_FALSE(ini->renameField("", "a"));
    EXPECT_FALSE(ini->renameField("q", "missing"));
    EXPECT_FALSE(ini->isModify());
    EXPECT_TRUE(ini->renameField("c", "a"));  // replaces c, goes last
    EXPECT_EQ("[b] y=2;[c] x=1;", dump(*ini));
    EXPECT_TRUE(ini->copyField("d", "b"));
    EXPECT_EQ("[b] y=2;[c] x=1;[d] y=2;", dump(*ini));
    ini->removeItem("d", "y");
    ini->removeField("b");
    ini->cleanField("c");
    // Removing the last item or cleaning a section leaves the section itself in place, empty. Only
    // removeField takes it out.
    EXPECT_EQ("[c][d]", dump(*ini));
    EXPECT_EQ(nullptr, ini->getField("b"));
    EXPECT_TRUE(ini->isModify());

    qkIniFile* fresh = qkIniFile::createWithString("[a]\nx=1\n");
    fresh->cleanField("a");
    // Cleaning a section does not set the modified mark, so an unforced write would not store it.
    // Removing everything does set it.
    EXPECT_FALSE(fresh->isModify());
    fresh->removeAllItems();
    EXPECT_TRUE(fresh->isModify());
    EXPECT_TRUE(fresh->isEmpty());
}

TEST_F(IniTest, EncryptedTextRoundTripAndLockFraming) {
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    qk::setAESKey(key);
    qkIniFile* ini = qkIniFile::create();
    ini->setItem("s", "k", "v");
    ASSERT_TRUE(ini->writeToFile("locked.ini", true, false));
    std::string file = testsupport::readFile(m_folders.writable() + "locked.ini");
    ASSERT_EQ(5u + 16u, file.size());  // "[s]\r\nk = v\r\n" is 12 bytes, one block
    EXPECT_EQ("Lock$", file.substr(0, 5));
    // The array initialiser fills the rest of the 16 bytes with zeros, which matches the padding
    // the writer uses. Cipher then encrypts the block in place.
    unsigned char block[16] = "[s]\r\nk = v\r\n";
    qk::AES(key).Cipher(block);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16), file.substr(5));
    // The caller does not say that the file is encrypted. The loader finds out from the marker at
    // its start.
    qkIniFile* back = qkIniFile::createWithWritablePath("locked.ini");
    EXPECT_STREQ("v", back->getItem("s", "k", ""));

    testsupport::writeFile(m_folders.resources() + "lock-only.ini",
                           testsupport::readFile(testsupport::fixturePath("ini/lock-only.ini")));
    qkIniFile lockOnly;
    EXPECT_TRUE(lockOnly.initWithFile("lock-only.ini", false)) << "decrypted over zero bytes, parsed as empty";
    EXPECT_TRUE(lockOnly.isEmpty());

    qk::setAESKey(nullptr);
    testsupport::AssertRecorder asserts;
    qkIniFile noKey;
    EXPECT_FALSE(noKey.initWithWritablePath("locked.ini", false));
    EXPECT_TRUE(noKey.isEmpty());
    noKey.setItem("s", "k", "w");
    EXPECT_FALSE(noKey.writeToFile("locked.ini", true, false));
    // A failed write must leave the mark set, since the change has not been stored, and the next
    // check shows that the existing file was not touched.
    EXPECT_TRUE(noKey.isModify());
    EXPECT_EQ(file, testsupport::readFile(m_folders.writable() + "locked.ini"));
    noKey.removeAllItems();
    noKey.writeToFile("locked.ini", false, false);  // keep the destructor from writing
}

}  // namespace
