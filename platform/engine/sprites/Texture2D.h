// A GL texture with its pixel size, content size in points and premultiplied
// flag. Loads convert to the static default pixel format. Every texture
// remembers how it was made, so that all of them can be rebuilt after the GL
// context was lost (reloadAllTextures), with their parameters kept.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/FontRenderer.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Image;

// The codes are the ones picture tables store.
enum class PixelFormat : int {
    RGBA8888 = 0,
    RGB888 = 1,
    RGB565 = 2,
    A8 = 3,
    I8 = 4,
    AI88 = 5,
    RGBA4444 = 6,
    RGB5A1 = 7,
};

struct TexParams {
    GLenum minFilter;
    GLenum magFilter;
    GLenum wrapS;
    GLenum wrapT;
};

class Texture2D : public Object {
public:
    Texture2D();
    ~Texture2D() override;

    // Uploads pixels already in format; the content size is in points. False for
    // no data or a zero size.
    bool initWithData(const void* data, PixelFormat format, unsigned pixelsWide, unsigned pixelsHigh,
                      float contentWidth, float contentHeight);
    // Uploads a picture converted to the default pixel format (or to format).
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Renders text with FreeType (white, premultiplied, RGBA8888). Dimensions of 0
    // fit the text. False when no font can be loaded.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, float dimensionWidth = 0,
                        float dimensionHeight = 0, TextAlignment alignment = TextAlignment::Center,
                        VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);

    GLuint getName() const { return m_name; }
    unsigned getPixelsWide() const { return m_pixelsWide; }
    unsigned getPixelsHigh() const { return m_pixelsHigh; }
    // In points: pixels divided by the content scale factor at creation.
    Size getContentSize() const { return Size(m_contentWidth, m_contentHeight); }
    Size getContentSizeInPixels() const { return Size(float(m_pixelsWide), float(m_pixelsHigh)); }
    PixelFormat getPixelFormat() const { return m_format; }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    // For textures whose pixels are produced premultiplied (render targets).
    void setPremultipliedAlpha(bool premultiplied) { m_premultiplied = premultiplied; }
    // Texture coordinates of the content's far edge (1 for exact-size textures).
    float getMaxS() const { return 1.0f; }
    float getMaxT() const { return 1.0f; }
    const TexParams& getTexParameters() const { return m_params; }

    void setTexParameters(const TexParams& params);
    // Nearest filtering.
    void setAliasTexParameters();
    // Linear filtering (the default).
    void setAntiAliasTexParameters();

    // Makes the texture reload from a picture file (the texture cache sets it);
    // the kept pixels are dropped.
    void setReloadPath(const std::string& path);
    const std::string& reloadPath() const { return m_reloadPath; }
    // Rebuilds the GL texture in the current context from what it was made of.
    bool reload();
    // Rebuilds every live texture; the old GL names are forgotten, not deleted.
    static void reloadAllTextures();
    static unsigned liveTextureCount();

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat defaultAlphaPixelFormat();
    // Whether compressed (PVR) pictures carry premultiplied alpha; no PVR
    // loader exists here, the setting is kept for the game.
    static void PVRImagesHavePremultipliedAlpha(bool premultiplied);
    static bool isPVRImagesPremultiplied();
    static unsigned bitsPerPixelForFormat(PixelFormat format);
    // Whether sides that are not powers of two can be sampled with every wrap
    // mode (OpenGL ES 2.0 always allows them with clamping and no mipmaps).
    static bool supportsNonPowerOfTwo();
    // Tests: while set, supportsNonPowerOfTwo answers false, so that code
    // which rounds sides up to powers of two can run here.
    static void setNonPowerOfTwoDisabledForTests(bool disabled);
    // Converts premultiplied (or not) RGBA8888 pixels to format.
    static std::vector<uint8_t> convertRGBA8888(const uint8_t* rgba, size_t pixelCount, PixelFormat format);

private:
    enum class Source { None, Data, File, Text };
    bool upload(const void* data, PixelFormat format, unsigned wide, unsigned high);
    // Converts and uploads; the converted pixels are left in converted when given.
    bool uploadImage(Image* image, PixelFormat format, std::vector<uint8_t>* converted = nullptr);

    GLuint m_name = 0;
    unsigned m_pixelsWide = 0;
    unsigned m_pixelsHigh = 0;
    float m_contentWidth = 0;
    float m_contentHeight = 0;
    PixelFormat m_format = PixelFormat::RGBA8888;
    bool m_premultiplied = false;
    TexParams m_params;

    // How to rebuild it.
    Source m_source = Source::None;
    std::vector<uint8_t> m_keptData;  // data-made textures keep their pixels
    std::string m_reloadPath;
    struct TextSource {
        std::string text, font;
        float size = 0, width = 0, height = 0;
        TextAlignment alignment = TextAlignment::Center;
        VerticalTextAlignment vertical = VerticalTextAlignment::Top;
    } m_text;
};

}  // namespace engine
