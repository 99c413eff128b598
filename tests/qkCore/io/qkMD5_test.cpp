/*
 * Compares MD5 digests with fixed hex strings, first through the one-call form and then through
 * the Init, update, Final sequence on a context. File hashing is held against the in-memory digest
 * of the same bytes, and missing files must answer -1.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/qkMD5.h"
#include "support/TestSupport.h"

namespace {

TEST(MD5, Rfc1321Vectors) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.digest, qk::MD5(c.text).c_str()) << c.text;
}

TEST(MD5, IncrementalFileAndHex) {
    // The 0a byte shows that each byte yields two lowercase digits, leading zero included.
    EXPECT_STREQ("0aff", qk::bytesToHexString(reinterpret_cast<const unsigned char*>("\x0a\xff"), 2).c_str());
    EXPECT_STREQ("", qk::bytesToHexString(nullptr, 0).c_str());

    qk::MD5_CTX ctx;
    qk::MD5Init(&ctx);
    qk::MD5UpdaterString(&ctx, "message ");
    qk::MD5UpdaterString(&ctx, "digest");
    unsigned char digest[16];
    qk::MD5Final(digest, &ctx);
    EXPECT_EQ(nullptr, ctx.evp) << "wiped";
    EXPECT_STREQ("f96b697d7cb7938d525a2f31aaf161d0", qk::bytesToHexString(digest, 16).c_str());

    testsupport::TempDir dir;
    // 3000 bytes split into 1024 + 1024 + 952, so the last piece is a partial one.
    std::string big(3000, 'q');  // several 1,024-byte pieces
    testsupport::writeFile(dir.path() + "f.bin", big);
    ASSERT_EQ(0, qk::MD5File((dir.path() + "f.bin").c_str(), digest));
    unsigned char expected[16];
    qk::MDString(big.c_str(), expected);
    EXPECT_EQ(qk::bytesToHexString(expected, 16), qk::bytesToHexString(digest, 16));
    EXPECT_EQ(-1, qk::MD5File((dir.path() + "missing").c_str(), digest));
    // MD5Final cleared the context above, so it needs a fresh MD5Init before reuse. The closing
    // MD5Final pairs with it even though the update failed.
    qk::MD5Init(&ctx);
    EXPECT_EQ(-1, qk::MD5FileUpdateFile(&ctx, (dir.path() + "missing").c_str()));
    qk::MD5Final(digest, &ctx);
}

}  // namespace
