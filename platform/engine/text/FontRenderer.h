// Text to pixels through FreeType: a UTF-8 string in a font and pixel size,
// wrapped to a width and aligned inside optional dimensions. Font names that are
// not readable files fall back to DejaVu Sans.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

struct TextBitmap {
    std::vector<uint8_t> alpha;  // width * height coverage bytes, top row first
    int width = 0;
    int height = 0;
};

// Renders text in place of FreeType when installed (tests): same arguments
// and result as FontRenderer::render.
using GlyphSource =
    std::function<bool(const std::string& text, const std::string& fontName, float pixelSize, int width, int height,
                       TextAlignment alignment, VerticalTextAlignment verticalAlignment, TextBitmap* out)>;

class FontRenderer {
public:
    // The file a font name resolves to: the name's full path (ResourcePath.h)
    // when it is a readable font file (".ttf" appended when it has no extension and that exists), else
    // the DejaVu Sans fallback. Empty when not even the fallback exists.
    static std::string resolveFontPath(const std::string& fontName);

    // Lays out and renders text. With width 0 the text is not wrapped and the
    // bitmap is as wide as the longest line; with height 0 it is as high as the
    // lines. False (with a log line) when no font can be loaded, the size is not
    // positive, or a side of the bitmap (or the size itself) would pass
    // Image::kMaxSide, checked before anything is allocated; empty text gives a
    // 1 x line-height blank bitmap. A font file that
    // FreeType cannot read falls back to DejaVu Sans too (with a log line).
    // Main thread only (the faces are cached without a lock).
    static bool render(const std::string& text, const std::string& fontName, float pixelSize, int width, int height,
                       TextAlignment alignment, VerticalTextAlignment verticalAlignment, TextBitmap* out);

    // Closes every cached face.
    static void purge();

    // Installs a glyph source that render calls instead of FreeType; an empty
    // one restores FreeType. Main thread only.
    static void setGlyphSource(GlyphSource source);
    // The "box font": every line of the text one filled box as wide as
    // round(pixelSize / 2) per byte and round(pixelSize) high (dimensions,
    // when given, win), so that layouts have exact numbers. Sides past
    // Image::kMaxSide are refused as render refuses them.
    static bool renderBoxFont(const std::string& text, const std::string& fontName, float pixelSize, int width,
                              int height, TextAlignment alignment, VerticalTextAlignment verticalAlignment,
                              TextBitmap* out);

    FontRenderer() = delete;
};

}  // namespace engine
