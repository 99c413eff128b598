#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, EncodesEveryLengthByteForByteAndRefusesWhatHasNoForm) {
    const struct {
        uint32_t codePoint;
        const char* bytes;  // null: refused
    } rows[] = {
        {0x24, "\x24"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xA2, "\xC2\xA2"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x4E2D, "\xE4\xB8\xAD"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, nullptr},
        {0x1FFFFF, nullptr},
        {0xFFFFFFFF, nullptr},
        {0xD800, nullptr},
        {0xDBFF, nullptr},
        {0xDC00, nullptr},
        {0xDFFF, nullptr},
    };
    for (const auto& r : rows) {
        std::string out = "x";
        EXPECT_EQ(r.bytes != nullptr, engine::appendUtf8(out, r.codePoint)) << std::hex << r.codePoint;
        EXPECT_EQ(std::string("x") + (r.bytes ? r.bytes : ""), out) << std::hex << r.codePoint;
    }
    std::string nul;
    EXPECT_TRUE(engine::appendUtf8(nul, 0));
    EXPECT_EQ(std::string(1, '\0'), nul);
}

}  // namespace
