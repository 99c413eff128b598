// The installable glyph source and the box font that layout tests draw with.
#include <gtest/gtest.h>

#include "engine/text/FontRenderer.h"

namespace {

using engine::FontRenderer;
using engine::TextAlignment;
using engine::TextBitmap;
using engine::VerticalTextAlignment;

// Each byte is half the font size wide and each line is one font size high. At size 12, the
// three-byte character is 3 * 6 = 18 wide, and "ab\ncde" takes its longest line, 18, by two lines,
// 24. Empty text still gets a width of 1 and one line of height.
TEST(GlyphSource, BoxFontSizesByBytesAndLines) {
    struct {
        const char* text;
        float size;
        int width, height;
    } rows[] = {{"a", 12, 6, 12},        {"abc", 12, 18, 12}, {"\xE4\xB8\xAD", 12, 18, 12},
                {"ab\ncde", 12, 18, 24}, {"", 12, 1, 12},     {"a", 24, 12, 24},
                {"a", 1, 1, 1}};
    for (const auto& row : rows) {
        TextBitmap bitmap;
        ASSERT_TRUE(FontRenderer::renderBoxFont(row.text, "any", row.size, 0, 0, TextAlignment::Left,
                                                VerticalTextAlignment::Top, &bitmap));
        EXPECT_EQ(bitmap.width, row.width) << row.text;
        EXPECT_EQ(bitmap.height, row.height) << row.text;
        EXPECT_EQ(bitmap.alpha, std::vector<uint8_t>(size_t(row.width * row.height), 0xFF)) << row.text;
    }
    // A nonzero box side replaces the measured one, so the 18 by 12 text comes out as 5 by 7.
    TextBitmap fixed;
    ASSERT_TRUE(
        FontRenderer::renderBoxFont("abc", "any", 12, 5, 7, TextAlignment::Left, VerticalTextAlignment::Top, &fixed));
    EXPECT_EQ(fixed.width, 5);
    EXPECT_EQ(fixed.height, 7);
    EXPECT_FALSE(
        FontRenderer::renderBoxFont("a", "any", 0, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &fixed));

    // Sides past the pictures' 4096 are refused before anything is allocated.
    struct Bound {
        const char* text;
        float size;
        int width, height;
        bool drawn;
    } bounds[] = {{"ab", 4096, 0, 0, true},      {"abc", 4096, 0, 0, false}, {"a", 8194, 0, 0, false},
                  {"a", 12, 4097, 0, false},     {"a", 12, 0, 4097, false},  {"a\na", 2049, 0, 0, false},
                  {"a", 20000, 4096, 4096, true}};
    // "ab" at 4096 is 2 * 2048 = 4096 wide and just fits, while "abc" needs 6144. Two lines at
    // 2049 need 4098 of height. The last row passes despite its huge font size because both sides
    // are given, so nothing measured from the text counts.
    for (const Bound& row : bounds) {
        TextBitmap bitmap;
        EXPECT_EQ(row.drawn, FontRenderer::renderBoxFont(row.text, "any", row.size, row.width, row.height,
                                                         TextAlignment::Left, VerticalTextAlignment::Top, &bitmap))
            << row.text << " at " << row.size;
    }
}

TEST(GlyphSource, InstalledSourceWinsUntilRemoved) {
    std::vector<std::string> calls;
    // The source holds a reference to the local call list, so it must be removed before this test
    // returns.
    FontRenderer::setGlyphSource([&](const std::string& text, const std::string& font, float size, int w, int h,
                                     TextAlignment a, VerticalTextAlignment v, TextBitmap* out) {
        calls.push_back(text + "|" + font + "|" + std::to_string(int(size)));
        return FontRenderer::renderBoxFont(text, font, size, w, h, a, v, out);
    });
    TextBitmap bitmap;
    EXPECT_TRUE(FontRenderer::render("xy", "no-such-font.ttf", 20, 0, 0, TextAlignment::Left,
                                     VerticalTextAlignment::Top, &bitmap));
    EXPECT_EQ(calls, std::vector<std::string>({"xy|no-such-font.ttf|20"}));
    // Two bytes at half of 20 each: the box font's width shows that the source's bitmap reached
    // the caller.
    EXPECT_EQ(bitmap.width, 20);
    FontRenderer::setGlyphSource(nullptr);
    TextBitmap real;
    // The result is not checked, because only the unchanged call count matters here.
    FontRenderer::render("xy", "no-such-font.ttf", 20, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &real);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
