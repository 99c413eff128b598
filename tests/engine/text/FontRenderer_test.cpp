/*
 * Renders short texts through the font renderer and judges the alpha bitmaps it returns. Exact
 * glyph shapes depend on the font, so the cases compare two renderings with each other, or reduce
 * a bitmap to the bounds of its ink and check where those fall. Font lookup and failures are
 * checked through resolved paths and recorded log lines. The resource path resolver is shared
 * state, so the case that installs one also removes it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "engine/text/FontRenderer.h"
#include "engine/services/ResourcePath.h"
#include "support/TestSupport.h"

namespace {

using engine::FontRenderer;
using engine::TextAlignment;
using engine::TextBitmap;
using engine::VerticalTextAlignment;

// Inclusive bounds that start inverted, so the first inked pixel sets all four. A right of -1
// after the scan means the bitmap is blank.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
// Pixels with an alpha of 64 or less are ignored, so faint smoothed edges don't widen the bounds.
// Rows are read as packed, with the bitmap's width as their stride.
Ink inkOf(const TextBitmap& b) {
    Ink ink;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.alpha[size_t(y) * b.width + x] > 64) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(FontRenderer, MalformedBytesDrawAsReplacementAndKeepTheTextAfterThem) {
    // A lead byte without its continuation bytes is one U+FFFD; the letters
    // after it are not taken into it.
    const struct {
        // The literals are split after an escape because a and b are hex digits and would
        // otherwise be read as part of it.
        const char* bytes;
        const char* shown;
    } rows[] = {
        {"\xE4"
         "ab",
         "\xEF\xBF\xBD"
         "ab"},
        {"x\xF0\x9F"
         "ab",
         "x\xEF\xBF\xBD"
         "ab"},
        {"\xED\xA0\x80"
         "a",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "a"},
    };
    // The cut four-byte sequence F0 9F gives one replacement, but the encoded surrogate ED A0 80
    // gives three, one for each byte. Comparing with the replacements written out keeps the check
    // independent of the font.
    for (const auto& r : rows) {
        TextBitmap bad, shown;
        ASSERT_TRUE(FontRenderer::render(r.bytes, "", 12, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &bad));
        ASSERT_TRUE(
            FontRenderer::render(r.shown, "", 12, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &shown));
        EXPECT_EQ(shown.width, bad.width) << r.shown;
        EXPECT_EQ(shown.height, bad.height);
        EXPECT_EQ(shown.alpha, bad.alpha) << r.shown;
    }
}

TEST(FontRenderer, AlignmentPlacesInkInsideTheBox) {
    struct Case {
        TextAlignment h;
        VerticalTextAlignment v;
        bool inkLeftHalf, inkTopHalf;
    } cases[] = {
        {TextAlignment::Left, VerticalTextAlignment::Top, true, true},
        {TextAlignment::Right, VerticalTextAlignment::Top, false, true},
        {TextAlignment::Left, VerticalTextAlignment::Bottom, true, false},
        {TextAlignment::Right, VerticalTextAlignment::Bottom, false, false},
    };
    for (const Case& c : cases) {
        TextBitmap bitmap;
        ASSERT_TRUE(FontRenderer::render("ab", "", 12, 100, 60, c.h, c.v, &bitmap));
        ASSERT_EQ(100, bitmap.width);
        ASSERT_EQ(60, bitmap.height);
        const Ink ink = inkOf(bitmap);
        // Without this a blank bitmap would pass the left-half check, as its right bound of -1 is
        // below 50.
        ASSERT_GE(ink.right, 0);
        // Both horizontal bounds are tested against the middle column, so the whole text must lie
        // in one half and not merely touch it.
        EXPECT_EQ(c.inkLeftHalf, ink.right < 50) << int(c.h);
        EXPECT_EQ(c.inkLeftHalf, ink.left < 50) << int(c.h);
        EXPECT_EQ(c.inkTopHalf, ink.bottom < 30) << int(c.v);
    }
    TextBitmap centred;
    ASSERT_TRUE(
        FontRenderer::render("ab", "", 12, 100, 60, TextAlignment::Center, VerticalTextAlignment::Center, &centred));
    const Ink ink = inkOf(centred);
    // Centred ink has to straddle column 50, which neither side alignment would give.
    EXPECT_LT(ink.left, 50);
    EXPECT_GT(ink.right, 50);
}

TEST(FontRenderer, WrapsAtSpacesAndNewlinesAndKeepsLongWordsWhole) {
    TextBitmap one, wrapped, lines;
    ASSERT_TRUE(FontRenderer::render("aa bb cc", "", 12, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &one));
    // Half of the one-line width can't hold all three words, so at least one break at a space is
    // forced. The exact number of lines depends on the glyph widths, hence the loose height check
    // below.
    ASSERT_TRUE(FontRenderer::render("aa bb cc", "", 12, one.width / 2, 0, TextAlignment::Left,
                                     VerticalTextAlignment::Top, &wrapped));
    ASSERT_TRUE(
        FontRenderer::render("aa\nbb\ncc", "", 12, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &lines));
    EXPECT_EQ(3 * one.height, lines.height);
    EXPECT_GE(wrapped.height, 2 * one.height);
    EXPECT_EQ(one.width / 2, wrapped.width);
    // Ink stays inside the wrap width.
    EXPECT_LT(inkOf(wrapped).right, wrapped.width);
}

// Labels draw their texts glyph by glyph: a space alone must be as wide as
// the space between two words, or their words run together.
TEST(FontRenderer, AnUnwrappedSpaceKeepsItsWidthABoxTrimsIt) {
    TextBitmap space, words, joined, boxed, boxedBare;
    const auto render = [](const char* text, int width, TextBitmap* out) {
        return FontRenderer::render(text, "", 24, width, 0, TextAlignment::Left, VerticalTextAlignment::Top, out);
    };
    ASSERT_TRUE(render(" ", 0, &space));
    ASSERT_TRUE(render("A B", 0, &words));
    ASSERT_TRUE(render("AB", 0, &joined));
    // Text without any advance is given a width of 1, so a larger width shows that the space was
    // really measured.
    EXPECT_GT(space.width, 1);
    // Taking "AB" from "A B" leaves just the gap between the letters.
    EXPECT_EQ(words.width - joined.width, space.width);
    // In a right-aligned box the trailing spaces go: the ink ends where it
    // ends without them.
    ASSERT_TRUE(
        FontRenderer::render("AB   ", "", 24, 200, 0, TextAlignment::Right, VerticalTextAlignment::Top, &boxed));
    ASSERT_TRUE(
        FontRenderer::render("AB", "", 24, 200, 0, TextAlignment::Right, VerticalTextAlignment::Top, &boxedBare));
    // Both bitmaps are 200 wide, so only the ink can show whether the trailing spaces pushed the
    // letters to the left.
    EXPECT_EQ(inkOf(boxedBare).right, inkOf(boxed).right);
}

TEST(FontRenderer, FontNamesResolveThroughTheSearchOrderThenFallBack) {
    const std::string serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    // Just one name is mapped and the others come back unchanged, which leaves them to the
    // fallback font. The resolver refers to a local string and must be cleared before the test
    // ends.
    engine::setResourcePathResolver([&](const std::string& name) { return name == "fonts/Title.ttf" ? serif : name; });
    EXPECT_EQ(serif, FontRenderer::resolveFontPath("fonts/Title.ttf"));
    EXPECT_NE(std::string::npos, FontRenderer::resolveFontPath("fonts/Missing.ttf").find("DejaVuSans.ttf"));
    EXPECT_NE(std::string::npos, FontRenderer::resolveFontPath("Georgia").find("DejaVuSans.ttf"));
    engine::setResourcePathResolver(nullptr);
}

TEST(FontRenderer, AFontFileFreeTypeCannotReadFallsBackWithALogLine) {
    testsupport::TempDir dir;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the renderer opens the file.
    std::ofstream(dir.path() + "broken.ttf") << "not a font";
    testsupport::LogRecorder logs;
    TextBitmap bitmap;
    ASSERT_TRUE(FontRenderer::render("ab", dir.path() + "broken.ttf", 12, 0, 0, TextAlignment::Left,
                                     VerticalTextAlignment::Top, &bitmap));
    // Ink in the bitmap proves that a usable font took over, rather than an empty picture being
    // reported as success.
    EXPECT_GE(inkOf(bitmap).right, 0);
    EXPECT_TRUE(logs.contains("broken.ttf"));
}

TEST(FontRenderer, BadInputFailsWithALogLine) {
    testsupport::LogRecorder logs;
    TextBitmap bitmap;
    EXPECT_FALSE(FontRenderer::render("x", "", 0, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &bitmap));
    EXPECT_FALSE(logs.lines().empty());
    // A size or a box past the pictures' side: refused before FreeType
    // renders a glyph of that size.
    for (const auto& bad :
         {std::make_tuple(20000.0f, 0, 0), std::make_tuple(12.0f, 5000, 0), std::make_tuple(12.0f, 0, 5000)}) {
        // Cleared for each case, so the single line expected below belongs to this call. The three
        // cases exceed the limit by font size, width and height in turn.
        logs.clear();
        EXPECT_FALSE(FontRenderer::render("x", "", std::get<0>(bad), std::get<1>(bad), std::get<2>(bad),
                                          TextAlignment::Left, VerticalTextAlignment::Top, &bitmap));
        ASSERT_EQ(1u, logs.lines().size());
        EXPECT_NE(std::string::npos, logs.lines()[0].find("past the 4096 side of pictures")) << logs.lines()[0];
    }
    TextBitmap blank;
    // Empty text is no failure: it yields a bitmap one pixel wide and of some height, so callers
    // still get a picture with real sides.
    ASSERT_TRUE(FontRenderer::render("", "", 12, 0, 0, TextAlignment::Left, VerticalTextAlignment::Top, &blank));
    EXPECT_EQ(1, blank.width);
    EXPECT_GT(blank.height, 0);
}

}  // namespace
