/*
 * Checks that a secret put into the file-backed credential store comes back unchanged, is not
 * readable on disk, and counts as no secret once its entry or its key is wrong. A secret rests on
 * two things: the sealed text under its name in the shared UserDefault, and a key in a separate
 * file of the writable folder. The tests damage, move or remove one of the two and expect Get to
 * fail with an empty result. UserDefault is process-wide, so the fixture drops its instance before
 * and after each test. The last test goes through the shared store and swaps in a fake.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"
#include "support/TestSupport.h"

namespace {

using kelvo::CredentialStore;
using kelvo::FileCredentialStore;

constexpr const char* kPassword = "hunter2-p@ss";

class CredentialStoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::UserDefault::destroyInstance(); }
    void TearDown() override { engine::UserDefault::destroyInstance(); }
    std::string keyFile() const { return m_folders.writable() + FileCredentialStore::kKeyFile; }
    // Reads the settings file itself and not the UserDefault instance, so the checks see what has
    // really reached the disk.
    std::string stored() const { return testsupport::readFile(engine::UserDefault::filePath()); }

    testsupport::ScopedFileFolders m_folders;
    FileCredentialStore m_store;
};

TEST_F(CredentialStoreTest, RoundTripAcrossARestart) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    // Dropping the instance and using a new store object below leaves nothing in memory to answer
    // from, so the secret must come from the settings file and the key file.
    engine::UserDefault::destroyInstance();
    std::string out;
    ASSERT_TRUE(FileCredentialStore().Get("userPwd", out));
    EXPECT_EQ(kPassword, out);
    // Sealing again gives another text (a fresh nonce) that opens the same way.
    const std::string first = engine::UserDefault::shared().getStringForKey("userPwd");
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    EXPECT_NE(first, engine::UserDefault::shared().getStringForKey("userPwd"));
    ASSERT_TRUE(m_store.Get("userPwd", out));
    EXPECT_EQ(kPassword, out);
    // An empty secret is a valid one: Get returns true with "". A failed Get also leaves "", so
    // only the return value tells the two apart.
    ASSERT_TRUE(m_store.Put("userPwd", ""));
    ASSERT_TRUE(m_store.Get("userPwd", out));
    EXPECT_EQ("", out);
}

TEST_F(CredentialStoreTest, NoPlainTextOnDiskAndAPrivateKeyFile) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    EXPECT_EQ(std::string::npos, stored().find(kPassword));
    EXPECT_NE(std::string::npos, stored().find("userPwd"));
    EXPECT_EQ(std::string::npos, testsupport::readFile(keyFile()).find(kPassword));
    struct stat info {};
    ASSERT_EQ(0, stat(keyFile().c_str(), &info));
    // The mask strips the file type bits, and 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_EQ(32, info.st_size);
}

TEST_F(CredentialStoreTest, AWrongOrDamagedKeyFailsCleanly) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    const std::string key = testsupport::readFile(keyFile());
    std::string out = "stale";
    // A key of the right length with other bytes, then 31, 33 and 0 bytes. The wrong lengths must
    // be refused, not padded or cut to 32.
    const std::string wrong[] = {std::string(32, 'k'), key.substr(0, 31), key + "x", ""};
    for (const std::string& bytes : wrong) {
        testsupport::writeFile(keyFile(), bytes);
        EXPECT_FALSE(m_store.Get("userPwd", out)) << bytes.size();
        EXPECT_EQ("", out);
    }
    // A damaged key file is never replaced behind the player's back.
    EXPECT_FALSE(m_store.Put("userPwd", kPassword));
    testsupport::writeFile(keyFile(), key);
    EXPECT_TRUE(m_store.Get("userPwd", out));
    EXPECT_EQ(kPassword, out);
    std::remove(keyFile().c_str());
    EXPECT_FALSE(m_store.Get("userPwd", out));
}

TEST_F(CredentialStoreTest, TamperedMovedOrMissingEntriesAreNoSecret) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    std::string sealed = engine::UserDefault::shared().getStringForKey("userPwd");
    std::string out;
    // Moved to another name.
    engine::UserDefault::shared().setStringForKey("otherPwd", sealed);
    EXPECT_FALSE(m_store.Get("otherPwd", out));
    // One bit of the body changed, cut short, not hex, plain text.
    std::string flipped = sealed;
    // A '0' becomes '1' and any other digit becomes '0', so the text differs yet is still hex. The
    // "zz" row below replaces positions 10 and 11 and keeps the length, so only the digits are
    // wrong there.
    flipped[30] = flipped[30] == '0' ? '1' : '0';
    const std::string bad[] = {flipped, sealed.substr(0, 40), sealed.substr(0, 10) + "zz" + sealed.substr(12),
                               kPassword};
    for (const std::string& text : bad) {
        engine::UserDefault::shared().setStringForKey("userPwd", text);
        EXPECT_FALSE(m_store.Get("userPwd", out)) << text;
    }
    EXPECT_FALSE(m_store.Get("never", out));
    EXPECT_FALSE(m_store.Get(nullptr, out));
    EXPECT_FALSE(m_store.Put(nullptr, kPassword));
}

TEST_F(CredentialStoreTest, AnEntryThatDoesNotOpenGivesOneLineWithoutItsValue) {
    testsupport::LogRecorder log;
    const std::string plain = "plain-hunter2";
    engine::UserDefault::shared().setStringForKey("userPwd", plain);
    std::string out;
    EXPECT_FALSE(m_store.Get("userPwd", out));
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    std::remove(keyFile().c_str());  // another install's key
    EXPECT_FALSE(m_store.Get("userPwd", out));
    EXPECT_EQ(2, static_cast<int>(log.lines().size()));
    // Cutting each line at "Credential" drops whatever the log puts in front of the message.
    for (const std::string& line : log.lines())
        EXPECT_EQ("Credential store: userPwd cannot be opened, taken as none", line.substr(line.find("Credential")));
    EXPECT_FALSE(log.contains(plain));
    EXPECT_FALSE(log.contains(kPassword));
    engine::UserDefault::shared().setStringForKey("userPwd", "");
    EXPECT_FALSE(m_store.Get("userPwd", out));
    EXPECT_EQ(2, static_cast<int>(log.lines().size())) << "nothing stored: no line";
}

TEST_F(CredentialStoreTest, EraseAndTheSharedSeam) {
    CredentialStore& shared = CredentialStore::Shared();
    ASSERT_TRUE(shared.Put("userPwd", kPassword));
    shared.Erase("userPwd");
    std::string out;
    EXPECT_FALSE(shared.Get("userPwd", out));
    EXPECT_EQ(std::string::npos, stored().find("gcm1:"));

    // The comma operator lets each one-line body do its work and then return true: Put counts the
    // call, Get fills in a fixed value.
    struct Fake : CredentialStore {
        bool Put(const char*, const std::string&) override { return puts++, true; }
        bool Get(const char*, std::string& value) override { return value = "fake", true; }
        void Erase(const char*) override {}
        int puts = 0;
    } fake;
    CredentialStore::SetShared(&fake);
    EXPECT_TRUE(CredentialStore::Shared().Put("userPwd", "x"));
    EXPECT_EQ(1, fake.puts);
    // Must come before fake leaves scope, since the shared store is a pointer to this local. Null
    // brings the real store back: its Get finds nothing, where the fake would have returned true.
    CredentialStore::SetShared(nullptr);
    EXPECT_FALSE(CredentialStore::Shared().Get("userPwd", out));
}

}  // namespace
