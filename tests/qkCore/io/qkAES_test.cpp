/*
 * Checks a block cipher with a 16-byte key against a published vector, then the buffer functions
 * built on a shared key. The first tests construct their own cipher object and work on buffers in
 * place. The later ones install a key with setAESKey, which sercet and unsercet need before they
 * will touch a buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/qkAES.h"
#include "support/TestSupport.h"

namespace {

// The explicit length keeps zero bytes, which a C-string constructor would stop at.
std::string bytes(const unsigned char* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

const unsigned char kFipsKey[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                    0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};

TEST(AES, MatchesTheFips197Vector) {
    unsigned char block[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                               0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    qk::AES aes(kFipsKey);
    aes.Cipher(block);
    EXPECT_EQ("69 c4 e0 d8 6a 7b 04 30 d8 cd b7 80 70 b4 c5 5a", testsupport::hex(bytes(block, 16)));
    aes.InvCipher(block);
    EXPECT_EQ("00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff", testsupport::hex(bytes(block, 16)));
}

TEST(AES, BlocksAreEncryptedEachOnItsOwn) {
    // ECB: two equal plaintext blocks give two equal cipher blocks.
    unsigned char buf[32];
    std::memset(buf, 0x5a, sizeof buf);
    qk::AES aes(kFipsKey);
    aes.Cipher(buf, sizeof buf);
    EXPECT_EQ(0, std::memcmp(buf, buf + 16, 16));
    aes.InvCipher(buf, sizeof buf);
    for (unsigned char c : buf) EXPECT_EQ(0x5a, c);
}

TEST(AES, CipherOfATextCoversItsTerminator) {
    // 16 characters plus the terminator: two blocks.
    unsigned char buf[32] = "0123456789abcdef";
    // The rest of buf is zero-filled by its initialiser, so both runs see the same 32 bytes.
    unsigned char second[32];
    std::memcpy(second, buf, sizeof buf);
    qk::AES aes(kFipsKey);
    aes.Cipher(static_cast<void*>(buf));  // n = 0: the text and its terminator
    aes.Cipher(second, 32);
    EXPECT_EQ(0, std::memcmp(buf, second, 32));
}

class FileKeyTest : public ::testing::Test {
protected:
    // The key is global state; clearing it here also covers a test that left early on a failed
    // ASSERT.
    void TearDown() override { qk::setAESKey(nullptr); }
};

TEST_F(FileKeyTest, WithoutAKeyBothDirectionsRefuseAndLeaveTheBytes) {
    qk::setAESKey(nullptr);
    // Must exist before the refused calls, so that it can record their assertion message.
    testsupport::AssertRecorder asserts;
    unsigned char buf[16] = "secret text";
    EXPECT_EQ(nullptr, qk::getAESKey());
    EXPECT_FALSE(qk::sercet(buf, 11));
    EXPECT_FALSE(qk::unsercet(buf, 16));
    EXPECT_STREQ("secret text", reinterpret_cast<char*>(buf));
    EXPECT_TRUE(asserts.saw("no cipher key"));
}

TEST_F(FileKeyTest, SercetRoundsUpAndUnsercetTakesWholeBlocksOnly) {
    qk::setAESKey(kFipsKey);
    unsigned char buf[32] = {0};
    std::memcpy(buf, "twenty bytes long!!!", 20);
    // Writes past the 20 bytes given, so the buffer needs room up to the next multiple of 16.
    ASSERT_TRUE(qk::sercet(buf, 20));  // covers 32 bytes
    unsigned char copy[32];
    std::memcpy(copy, buf, 32);
    // 20 bytes: only the first block is decrypted, the next 4 stay as stored.
    ASSERT_TRUE(qk::unsercet(copy, 20));
    EXPECT_EQ("twenty bytes lon", bytes(copy, 16));
    EXPECT_EQ(0, std::memcmp(copy + 16, buf + 16, 16));
    ASSERT_TRUE(qk::unsercet(buf, 32));
    // The 12 padding bytes come back too; the original length is not stored.
    EXPECT_EQ(std::string("twenty bytes long!!!") + std::string(12, '\0'), bytes(buf, 32));
}

}  // namespace
