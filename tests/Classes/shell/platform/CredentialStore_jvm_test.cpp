// The credential store's phone form against our Java plug-in in an embedded
// VM: its names and signatures, the round trip, and entries that do not
// open counted as none without the value ever reaching the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EmbeddedJvm.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"
#include "support/TestSupport.h"

namespace {

using engine::JniBridge;
using kelvo::CredentialStore;
using kelvo::JavaCredentialStore;

constexpr const char* kPassword = "Pa55-w0rd-in-the-VM";

// TearDown runs before the members are destroyed, so the process-wide UserDefault instance goes
// while m_folders still exists, and a value stored by one test does not stay in memory for the
// next.
class CredentialStoreJvmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(nullptr, testjvm::vm()); }
    void TearDown() override { engine::UserDefault::destroyInstance(); }
    // Reads the entry straight from UserDefault, past the credential store, so a test sees the
    // sealed text and not the secret.
    static std::string stored(const char* name = "userPwd") {
        return engine::UserDefault::shared().getStringForKey(name);
    }
    testsupport::ScopedFileFolders m_folders;
    testsupport::LogRecorder m_log;
    JavaCredentialStore m_store;
};

TEST_F(CredentialStoreJvmTest, ThePlugInsNamesAndSignatures) {
    struct Method {
        const char* name;
        const char* signature;
    };
    for (const Method& m :
         {Method{"seal", JavaCredentialStore::kSealSignature}, Method{"open", JavaCredentialStore::kOpenSignature},
          Method{"erase", JavaCredentialStore::kEraseSignature}}) {
        engine::JniMethodInfo info;
        EXPECT_TRUE(JniBridge::getStaticMethodInfo(info, JavaCredentialStore::kClass, m.name, m.signature)) << m.name;
        JniBridge::release(info);
    }
    // The lookups above take their text from the constants themselves. These literals pin the
    // values, so a rename made in C++ and Java together still fails here.
    EXPECT_EQ("org/Keelwork/lib/CredentialPlugin", std::string(JavaCredentialStore::kClass));
    EXPECT_EQ("(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
              std::string(JavaCredentialStore::kSealSignature));
    EXPECT_EQ("(Ljava/lang/String;)V", std::string(JavaCredentialStore::kEraseSignature));
    EXPECT_TRUE(JavaCredentialStore::Available());
    EXPECT_NE(nullptr, dynamic_cast<JavaCredentialStore*>(&CredentialStore::Shared()))
        << "the VM's form is the one used";
}

TEST_F(CredentialStoreJvmTest, RoundTripWithOnlyTheSealedTextStored) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    // rfind with start position 0 can match at the front only, so this is a prefix test for the
    // sealed form.
    EXPECT_EQ(0u, stored().rfind("ks1:", 0));
    EXPECT_EQ(std::string::npos, stored().find(kPassword));
    engine::UserDefault::destroyInstance();  // read back from the file
    std::string out;
    ASSERT_TRUE(m_store.Get("userPwd", out));
    EXPECT_EQ(kPassword, out);
    // A secret of any text crosses the bridge whole.
    const std::string odd = "p\xc3\xa4ss:%s%n \xe2\x82\xac";
    // The text holds a two-byte and a three-byte UTF-8 character, the colon that also ends the
    // ks1: prefix, and percent signs that would be expanded if it were used as a format.
    ASSERT_TRUE(m_store.Put("userPwd", odd));
    ASSERT_TRUE(m_store.Get("userPwd", out));
    EXPECT_EQ(odd, out);
    EXPECT_FALSE(m_log.contains(kPassword));
}

TEST_F(CredentialStoreJvmTest, EntriesThatDoNotOpenAreNoneWithOneLine) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    const std::string sealed = stored();
    std::string flipped = sealed;
    // Index 10 lies past the four characters of ks1:, so the payload changes and not the prefix.
    // An 'A' becomes 'B' and anything else becomes 'A', which is sure to differ and is still a
    // base64 letter.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        const char* entry;
        std::string text;
    };
    // Cutting at 12 keeps the prefix and eight characters after it. The last row stores the
    // untouched sealed text under otherPwd, so its failure shows that opening depends on the
    // entry's name too.
    const Case cases[] = {
        {"one character changed", "userPwd", flipped}, {"cut short", "userPwd", sealed.substr(0, 12)},
        {"not base64", "userPwd", "ks1:***"},          {"a plain value", "userPwd", "hunter2-plain"},
        {"moved to another name", "otherPwd", sealed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault::shared().setStringForKey(c.entry, c.text);
        const std::vector<std::string> before = m_log.lines();
        // A value is preset so the check below shows that a failed Get empties out instead of
        // leaving the old text there.
        std::string out = "left over";
        EXPECT_FALSE(m_store.Get(c.entry, out));
        EXPECT_EQ("", out);
        const std::vector<std::string> after = m_log.lines();
        ASSERT_EQ(before.size() + 1, after.size());
        EXPECT_NE(std::string::npos,
                  after.back().find(std::string("Credential store: ") + c.entry + " cannot be opened, taken as none"));
        EXPECT_FALSE(m_log.contains(c.text));
    }
    // Nothing stored is none without a line.
    const size_t lines = m_log.lines().size();
    std::string out;
    EXPECT_FALSE(m_store.Get("never", out));
    EXPECT_EQ(lines, m_log.lines().size());
}

TEST_F(CredentialStoreJvmTest, EraseForgetsTheKeyToo) {
    ASSERT_TRUE(m_store.Put("userPwd", kPassword));
    // Kept before the erase so the same text can be stored again below. The last Get on it then
    // finds an entry, and its failure shows that Erase removed more than the entry.
    const std::string sealed = stored();
    m_store.Erase("userPwd");
    EXPECT_EQ("", stored());
    std::string out;
    EXPECT_FALSE(m_store.Get("userPwd", out));
    // The old sealed text put back: its key is gone.
    engine::UserDefault::shared().setStringForKey("userPwd", sealed);
    EXPECT_FALSE(m_store.Get("userPwd", out));
    EXPECT_FALSE(m_store.Put(nullptr, kPassword));
    EXPECT_FALSE(m_store.Put("", kPassword));
}

}  // namespace
