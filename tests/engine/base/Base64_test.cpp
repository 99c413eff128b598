/*
 * Runs the decoder over a table of short texts, then over one long text and a null output,
 * comparing both the return value and the bytes. White space and left-out padding are accepted;
 * stray characters, dangling ones and data after the padding are refused.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Base64, DecodesWrappedTextAndRefusesStrayCharacters) {
    const struct {
        const char* text;
        const char* bytes;  // null: refused
    } rows[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QQ", "A"},  // padding left out
        {"QUI=", "AB"},
        {"QUI", "AB"},
        {"QUJD", "ABC"},
        {"QUJD\nREVG\r\n", "ABCDEF"},  // wrapped as editors write it
        {" Q U\tJ D ", "ABC"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"Q", nullptr},  // a dangling character
        {"QUJDR", nullptr},
        {"QUJ!", nullptr},
        {"QU-D", nullptr},
        {"QUJD-", nullptr},
        {"QQ==QUJD", nullptr},  // data after the padding
        {"Q===", nullptr},
        {"H4sI!!", nullptr},
        {"QUJD\x80", nullptr},
    };
    for (const auto& r : rows) {
        // Starts with old content to show that decoding replaces it. A refused text must leave the
        // vector empty, not untouched or half filled.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(r.bytes != nullptr, engine::decodeBase64(r.text, &out)) << r.text;
        const std::string expected = r.bytes ? r.bytes : "";
        EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), out) << r.text;
    }
    // A longer run crosses libcrypto's 64-character lines.
    std::string text;
    std::string expected;
    // 100 groups of four characters give 400 characters in and 300 bytes out.
    for (int i = 0; i < 100; ++i) text += "QUJD", expected += "ABC";
    std::vector<uint8_t> out;
    ASSERT_TRUE(engine::decodeBase64(text, &out));
    EXPECT_EQ(std::vector<uint8_t>(expected.begin(), expected.end()), out);
    EXPECT_FALSE(engine::decodeBase64("QQ==", nullptr));
}

}  // namespace
