/*
 * Turns UTF-8 text into a bitmap of coverage bytes. render resolves the font name to a file, takes
 * its face from a cache, sets the pixel size on it, splits the text into measured lines and then
 * draws each glyph at a moving pen position. The size must be set before layout, because the
 * measuring helpers read whatever size the shared face has at that moment. Library, faces and the
 * optional glyph source are file-level state without a lock; an installed glyph source replaces
 * the whole path.
 */
#include "engine/text/FontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string_view>
#include <utility>

#include "engine/base/Macros.h"
#include "engine/base/Utf8.h"
#include "engine/services/ResourcePath.h"
#include "engine/sprites/Image.h"

namespace engine {

// ---- private helpers ----

namespace {
const char* const kFallbackFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/dejavu/DejaVuSans.ttf"};

FT_Library g_library = nullptr;
GlyphSource g_glyphSource;
std::map<std::string, FT_Face> g_faces;

// Tests only that the file opens; whether it is a font shows later, in faceFor.
bool readable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// Opens each file once and keeps the face until purge. A failure is not remembered, so a later
// call tries the file again.
FT_Face faceFor(const std::string& path) {
    auto it = g_faces.find(path);
    if (it != g_faces.end()) return it->second;
    if (!g_library && FT_Init_FreeType(&g_library) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, path.c_str(), 0, &face) != 0) return nullptr;
    g_faces[path] = face;
    return face;
}

std::string fallbackFontPath() {
    for (const char* fallback : kFallbackFonts)
        if (readable(fallback)) return fallback;
    return std::string();
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // The loop ends only because each step takes at least one byte off the text; nextUtf8 must
    // keep to that for malformed input too.
    while (!text.empty()) {
        const Utf8Step step = nextUtf8(text);
        out.push_back(step.codePoint);
        text.remove_prefix(step.length);
    }
    return out;
}

// Ideographs may break anywhere; other text breaks at spaces.
bool breaksAnywhere(char32_t cp) { return cp >= 0x2E80; }

struct Line {
    std::u32string text;
    int width = 0;
};

int advanceOf(FT_Face face, char32_t cp) {
    // A character that fails to load measures 0, and render skips it as well, so measured and
    // drawn widths agree.
    if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) != 0) return 0;
    // FreeType gives advances in 64ths of a pixel; the shift drops the fraction, so 608 (9.5
    // pixels) becomes 9.
    return static_cast<int>(face->glyph->advance.x >> 6);
}

int widthOf(FT_Face face, const std::u32string& text) {
    int w = 0;
    for (char32_t cp : text) w += advanceOf(face, cp);
    return w;
}

// Widths are sums of advances: a trimmed space takes its own advance off.
void trimTrailingSpaces(Line& line, FT_Face face) {
    while (!line.text.empty() && line.text.back() == U' ') {
        line.text.pop_back();
        line.width -= advanceOf(face, U' ');
    }
}

// Greedy wrapping, one character at a time. With 10-pixel glyphs and maxWidth 50, "abc def"
// reaches "abc d" at exactly 50; the "e" would make 60, so "d" moves to a new line, the first is
// trimmed to "abc" (30), and the second grows to "def". There is always at least one line, and
// maxWidth 0 breaks only at newlines.
std::vector<Line> layout(FT_Face face, const std::u32string& text, int maxWidth) {
    std::vector<Line> lines(1);
    size_t lastBreak = std::u32string::npos;  // index in the current line after which it may break
    for (char32_t cp : text) {
        if (cp == U'\n') {
            lines.emplace_back();
            lastBreak = std::u32string::npos;
            continue;
        }
        Line& line = lines.back();
        const int advance = advanceOf(face, cp);
        // A space never starts a wrap; it may hang over the edge and is trimmed later. The check
        // for an empty line lets a glyph wider than the box stand alone instead of wrapping
        // forever onto empty lines.
        if (maxWidth > 0 && line.width + advance > maxWidth && !line.text.empty() && cp != U' ') {
            Line next;
            // Without a break point, or before an ideograph, nothing is carried over and the new
            // line starts with cp itself; a long word is thus split where it overflows.
            if (!breaksAnywhere(cp) && lastBreak != std::u32string::npos) {
                next.text = line.text.substr(lastBreak + 1);
                line.text.erase(lastBreak + 1);
            }
            next.width = widthOf(face, next.text);
            line.width -= next.width;
            trimTrailingSpaces(line, face);
            lines.push_back(next);
            // The carried tail lies after the last break, so it holds no break point of its own.
            lastBreak = std::u32string::npos;
        }
        // Fetched again because push_back may have moved the lines and left the reference named
        // line dangling.
        Line& current = lines.back();
        current.text.push_back(cp);
        current.width += advance;
        if (cp == U' ' || breaksAnywhere(cp)) lastBreak = current.text.size() - 1;
    }
    // In a box, trailing spaces would push aligned text off its place; an
    // unwrapped text keeps them: a label drawn glyph by glyph needs the width
    // of a space alone.
    if (maxWidth > 0)
        for (Line& line : lines) trimTrailingSpaces(line, face);
    return lines;
}
}  // namespace

// ---- API ----

std::string FontRenderer::resolveFontPath(const std::string& fontName) {
    if (!fontName.empty()) {
        const std::string path = resolveResourcePath(fontName);
        if (readable(path) && path.find('.') != std::string::npos) return path;
        // A name such as "Title" is tried a second time as "Title.ttf".
        const std::string withExtension = resolveResourcePath(fontName + ".ttf");
        if (readable(withExtension)) return withExtension;
    }
    return fallbackFontPath();
}

namespace {

// A text bitmap is a picture: the sides pictures may have bound it, checked
// before it is allocated (sides in 64 bits, so a hostile text cannot wrap).
bool fitsPictureSides(long long width, long long height, float pixelSize) {
    if (width <= Image::kMaxSide && height <= Image::kMaxSide) return true;
    ENGINE_LOG("FontRenderer: a %lld x %lld text at size %.1f is past the %d side of pictures", width, height,
               pixelSize, Image::kMaxSide);
    return false;
}

}  // namespace

bool FontRenderer::render(const std::string& text, const std::string& fontName, float pixelSize, int width, int height,
                          TextAlignment alignment, VerticalTextAlignment verticalAlignment, TextBitmap* out) {
    if (g_glyphSource)
        return g_glyphSource(text, fontName, pixelSize, width, height, alignment, verticalAlignment, out);
    // Written as a negation so that NaN is refused too.
    if (!out || !(pixelSize > 0)) {
        ENGINE_LOG("FontRenderer: no output or bad size %.1f for \"%s\"", pixelSize, fontName.c_str());
        return false;
    }
    // One glyph at this size would already be past a picture's side.
    if (!fitsPictureSides(std::lround(pixelSize), std::lround(pixelSize), pixelSize)) return false;
    const std::string path = resolveFontPath(fontName);
    FT_Face face = path.empty() ? nullptr : faceFor(path);
    if (!face && !path.empty()) {
        // A file of that name that FreeType cannot read: show the text anyway.
        const std::string fallback = fallbackFontPath();
        ENGINE_LOG("FontRenderer: \"%s\" is not a font, using \"%s\"", path.c_str(), fallback.c_str());
        // Trying the same file a second time would only fail again.
        if (!fallback.empty() && fallback != path) face = faceFor(fallback);
    }
    if (!face) {
        ENGINE_LOG("FontRenderer: no font for \"%s\"", fontName.c_str());
        return false;
    }
    // The face is shared by all sizes, so each render sets its own. Width 0 means the same as the
    // height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixelSize)));
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int lineHeight = std::max(1, static_cast<int>(face->size->metrics.height >> 6));
    // A negative width counts as 0, which means no wrapping.
    const std::vector<Line> lines = layout(face, decodeUtf8(text), std::max(0, width));

    int textWidth = 1;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    const long long bitmapHeight =
        height > 0 ? height : static_cast<long long>(lineHeight) * static_cast<long long>(lines.size());
    if (!fitsPictureSides(width > 0 ? width : textWidth, bitmapHeight, pixelSize)) return false;
    // out is first written here, after the checks, so a failure above leaves it as it was.
    out->width = width > 0 ? width : textWidth;
    out->height = static_cast<int>(bitmapHeight);
    out->alpha.assign(static_cast<size_t>(out->width) * out->height, 0);

    // top goes negative when the text is taller than the box: 50 pixels centred in 20 start at
    // -15, and the rows outside are clipped below.
    int top = 0;
    if (verticalAlignment == VerticalTextAlignment::Center)
        top = (out->height - textHeight) / 2;
    else if (verticalAlignment == VerticalTextAlignment::Bottom)
        top = out->height - textHeight;

    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int penX = 0;
        if (alignment == TextAlignment::Center)
            penX = (out->width - line.width) / 2;
        else if (alignment == TextAlignment::Right)
            penX = out->width - line.width;
        // With top 0, line height 16 and ascender 12, the third line (n = 2) has its baseline at
        // 44.
        const int baseline = top + static_cast<int>(n) * lineHeight + ascender;
        for (char32_t cp : line.text) {
            if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            for (unsigned row = 0; row < bm.rows; ++row) {
                // bitmap_top counts upwards from the baseline while y grows downwards: baseline 44
                // and bitmap_top 10 put the first row at 34.
                const int y = baseline - g->bitmap_top + static_cast<int>(row);
                if (y < 0 || y >= out->height) continue;
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = penX + g->bitmap_left + static_cast<int>(col);
                    if (x < 0 || x >= out->width) continue;
                    uint8_t& dst = out->alpha[static_cast<size_t>(y) * out->width + x];
                    // Neighbouring glyphs can overlap; keeping the larger coverage stops one from
                    // erasing the other, and a sum could wrap past 255.
                    dst = std::max(dst, bm.buffer[row * bm.pitch + col]);
                }
            }
            penX += static_cast<int>(g->advance.x >> 6);
        }
    }
    return true;
}

void FontRenderer::setGlyphSource(GlyphSource source) { g_glyphSource = std::move(source); }

bool FontRenderer::renderBoxFont(const std::string& text, const std::string&, float pixelSize, int width, int height,
                                 TextAlignment, VerticalTextAlignment, TextBitmap* out) {
    if (!out || !(pixelSize > 0)) return false;
    const int unit = std::max(1, static_cast<int>(std::lround(pixelSize / 2)));
    const int lineHeight = std::max(1, static_cast<int>(std::lround(pixelSize)));
    size_t widest = 0, lines = 1, run = 0;
    // Counts bytes, not characters: a two-byte UTF-8 letter is two units wide.
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            run = 0;
        } else {
            widest = std::max(widest, ++run);
        }
    }
    const long long boxWidth = width > 0 ? width : std::max(1LL, static_cast<long long>(widest) * unit);
    const long long boxHeight =
        height > 0 ? height : static_cast<long long>(lineHeight) * static_cast<long long>(lines);
    if (!fitsPictureSides(boxWidth, boxHeight, pixelSize)) return false;
    out->width = static_cast<int>(boxWidth);
    out->height = static_cast<int>(boxHeight);
    out->alpha.assign(static_cast<size_t>(out->width) * out->height, 0xFF);
    return true;
}

void FontRenderer::purge() {
    // Faces belong to the library, so they are closed before it. The next render opens both again;
    // an installed glyph source stays.
    for (auto& entry : g_faces) FT_Done_Face(entry.second);
    g_faces.clear();
    if (g_library) FT_Done_FreeType(g_library);
    g_library = nullptr;
}

}  // namespace engine
