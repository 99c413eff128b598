/*
 * Turns raw pixels, pictures and rendered text into GL textures, and keeps enough of each origin
 * to build it again after a context loss. The init methods lead to upload, which creates the GL
 * name, sends the pixels and applies the stored parameters; they then record the content size and
 * the source that reload switches on. Constructor and destructor keep a shared list of live
 * textures, which reloadAllTextures walks. Uploading, and changing or deleting an uploaded
 * texture, need the GL context current.
 */
#include "engine/sprites/Texture2D.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/Director.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/sprites/Image.h"
#include "engine/base/Macros.h"

namespace engine {

// ---- private helpers ----

namespace {
// Read by the one-argument initWithImage at the time of the call; textures already made keep their
// own m_format through a reload.
PixelFormat g_defaultFormat = PixelFormat::RGBA8888;
// Function-local, so the list exists when the first texture registers, even one built during
// static initialisation. The pointers are not owned.
std::vector<Texture2D*>& liveTextures() {
    static std::vector<Texture2D*> all;
    return all;
}

// No mipmap filter, because upload fills level 0 only and the texture would be incomplete. OpenGL
// ES 2.0 demands clamping for sides that are not powers of two.
constexpr TexParams kDefaultParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};

struct GLFormat {
    GLenum format;
    GLenum type;
};
GLFormat glFormatOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888: return {GL_RGBA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB888: return {GL_RGB, GL_UNSIGNED_BYTE};
    case PixelFormat::RGB565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PixelFormat::A8: return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::I8: return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case PixelFormat::AI88: return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGBA4444: return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PixelFormat::RGB5A1: return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    }
    return {GL_RGBA, GL_UNSIGNED_BYTE};
}

// The weights add up to 1000, so white stays 255 and the result fits a byte. Pure red gives 255 *
// 299 / 1000 = 76, the fraction cut off.
uint8_t luminance(const uint8_t* p) { return static_cast<uint8_t>((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000); }

// i counts pixels, not bytes: pixel 3 lands in bytes 6 and 7.
void put16(std::vector<uint8_t>& out, size_t i, uint16_t v) {
    std::memcpy(&out[i * 2], &v, 2);  // GL reads packed shorts in native order
}
}  // namespace

static float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// ---- formats ----

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultFormat = format; }

namespace {
bool g_pvrPremultiplied = false;
}

void Texture2D::PVRImagesHavePremultipliedAlpha(bool premultiplied) { g_pvrPremultiplied = premultiplied; }

bool Texture2D::isPVRImagesPremultiplied() { return g_pvrPremultiplied; }
PixelFormat Texture2D::defaultAlphaPixelFormat() { return g_defaultFormat; }

static bool g_npotDisabledForTests = false;

void Texture2D::setNonPowerOfTwoDisabledForTests(bool disabled) { g_npotDisabledForTests = disabled; }

bool Texture2D::supportsNonPowerOfTwo() {
    if (g_npotDisabledForTests) return false;
    // Comes before glGetString, which needs a current context to answer.
    if (!hasCurrentGLContext()) return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && (std::strstr(extensions, "GL_OES_texture_npot") ||
                          std::strstr(extensions, "GL_ARB_texture_non_power_of_two"));
}

unsigned Texture2D::bitsPerPixelForFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::RGBA8888: return 32;
    case PixelFormat::RGB888: return 24;
    case PixelFormat::A8:
    case PixelFormat::I8: return 8;
    default: return 16;
    }
}

// The output is tightly packed, with no row padding. Narrow channels keep their top bits, without
// rounding or dithering. RGB888, RGB565 and I8 drop alpha; A8 keeps nothing else.
std::vector<uint8_t> Texture2D::convertRGBA8888(const uint8_t* rgba, size_t count, PixelFormat format) {
    std::vector<uint8_t> out(count * bitsPerPixelForFormat(format) / 8);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        switch (format) {
        case PixelFormat::RGBA8888: std::memcpy(&out[i * 4], p, 4); break;
        case PixelFormat::RGB888: std::memcpy(&out[i * 3], p, 3); break;
        case PixelFormat::A8: out[i] = p[3]; break;
        case PixelFormat::I8: out[i] = luminance(p); break;
        case PixelFormat::AI88:
            out[i * 2] = luminance(p);
            out[i * 2 + 1] = p[3];
            break;
        case PixelFormat::RGB565:
            // (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0 = 0xFC00.
            put16(out, i, static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)));
            break;
        case PixelFormat::RGBA4444:
            put16(out, i,
                  static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4)));
            break;
        case PixelFormat::RGB5A1:
            // Alpha keeps one bit: 128 and above becomes 1, anything lower 0, so soft edges turn
            // hard.
            put16(out, i,
                  static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7)));
            break;
        }
    }
    return out;
}

// ---- life cycle ----

Texture2D::Texture2D() : m_params(kDefaultParams) { liveTextures().push_back(this); }

// Must leave the list, or the next reloadAllTextures would call into a dead object.
Texture2D::~Texture2D() {
    auto& all = liveTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (m_name) GLStateCache::deleteTexture(m_name);
}

// Bad input is refused before the old texture is deleted, so a refused call leaves the previous
// picture in place.
bool Texture2D::upload(const void* data, PixelFormat format, unsigned wide, unsigned high) {
    if (!data || wide == 0 || high == 0) {
        ENGINE_LOG("Texture2D: no data or a zero size (%ux%u)", wide, high);
        return false;
    }
    if (m_name) GLStateCache::deleteTexture(m_name);
    // Rows carry no padding. Under GL's default alignment of 4, an RGB888 row of 3 pixels would be
    // read as 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_name);
    GLStateCache::bindTexture2D(m_name);
    const GLFormat f = glFormatOf(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.format), static_cast<GLsizei>(wide), static_cast<GLsizei>(high),
                 0, f.format, f.type, data);
    m_pixelsWide = wide;
    m_pixelsHigh = high;
    m_format = format;
    // A new GL name starts with GL's own parameters, whose minifying filter expects mipmaps, so
    // the stored ones are applied here. This is also how they survive a reload.
    setTexParameters(m_params);
    return !ENGINE_CHECK_GL_ERROR();
}

// Copies the bytes, since the caller's buffer may be gone by the time of a reload: 16 by 16 pixels
// of RGB565 keep 256 * 16 / 8 = 512 bytes. The premultiplied flag is reset, so
// setPremultipliedAlpha has to come after this call.
bool Texture2D::initWithData(const void* data, PixelFormat format, unsigned pixelsWide, unsigned pixelsHigh,
                             float contentWidth, float contentHeight) {
    if (!upload(data, format, pixelsWide, pixelsHigh)) return false;
    m_contentWidth = contentWidth;
    m_contentHeight = contentHeight;
    m_premultiplied = false;
    m_source = Source::Data;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_keptData.assign(bytes, bytes + size_t(pixelsWide) * pixelsHigh * bitsPerPixelForFormat(format) / 8);
    return true;
}

// Leaves m_source alone: initWithImage sets it, while reload relies on it staying File. converted
// is touched only after a successful upload.
bool Texture2D::uploadImage(Image* image, PixelFormat format, std::vector<uint8_t>* converted) {
    if (!image || !image->getData() || image->getWidth() <= 0) {
        ENGINE_LOG("Texture2D: no picture to upload");
        return false;
    }
    const size_t count = size_t(image->getWidth()) * image->getHeight();
    std::vector<uint8_t> pixels = convertRGBA8888(image->getData(), count, format);
    if (!upload(pixels.data(), format, unsigned(image->getWidth()), unsigned(image->getHeight()))) return false;
    if (converted) converted->swap(pixels);
    m_contentWidth = image->getWidth() / contentScale();
    m_contentHeight = image->getHeight() / contentScale();
    m_premultiplied = image->isPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, g_defaultFormat); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    // A picture from memory keeps its pixels; the cache turns file pictures into
    // reloads from their path.
    if (!uploadImage(image, format, &m_keptData)) return false;
    m_source = Source::Data;
    return true;
}

bool Texture2D::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                               float dimensionWidth, float dimensionHeight, TextAlignment alignment,
                               VerticalTextAlignment verticalAlignment) {
    TextBitmap bitmap;
    const float scale = contentScale();
    // Rasterises in pixels and divides back to points below: size 12 at scale 2 is drawn at 24,
    // and a bitmap 90 pixels wide measures 45 points.
    if (!FontRenderer::render(text, fontName, fontSize * scale, static_cast<int>(dimensionWidth * scale),
                              static_cast<int>(dimensionHeight * scale), alignment, verticalAlignment, &bitmap))
        return false;
    std::vector<uint8_t> rgba(bitmap.alpha.size() * 4);
    // Coverage goes into all four channels, which is white already multiplied by alpha: 128
    // becomes (128, 128, 128, 128).
    for (size_t i = 0; i < bitmap.alpha.size(); ++i) std::fill_n(&rgba[i * 4], 4, bitmap.alpha[i]);
    if (!upload(rgba.data(), PixelFormat::RGBA8888, unsigned(bitmap.width), unsigned(bitmap.height))) return false;
    m_contentWidth = bitmap.width / scale;
    m_contentHeight = bitmap.height / scale;
    m_premultiplied = true;
    m_source = Source::Text;
    m_keptData.clear();
    m_text = {text, fontName, fontSize, dimensionWidth, dimensionHeight, alignment, verticalAlignment};
    return true;
}

// ---- parameters ----

void Texture2D::setTexParameters(const TexParams& params) {
    // Stored even without a GL texture, so parameters set before an init take effect once upload
    // calls this method.
    m_params = params;
    if (!m_name) return;
    GLStateCache::bindTexture2D(m_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

void Texture2D::setAliasTexParameters() { setTexParameters({GL_NEAREST, GL_NEAREST, m_params.wrapS, m_params.wrapT}); }

void Texture2D::setAntiAliasTexParameters() {
    setTexParameters({GL_LINEAR, GL_LINEAR, m_params.wrapS, m_params.wrapT});
}

// ---- reload after a lost context ----

void Texture2D::setReloadPath(const std::string& path) {
    // Call this after initWithImage, which sets the source back to Data.
    m_reloadPath = path;
    m_source = Source::File;
    m_keptData.clear();
    m_keptData.shrink_to_fit();
}

// The name is zeroed so that upload does not delete it: in the new context the same number may
// already belong to another texture. A failure before upload leaves the name 0.
bool Texture2D::reload() {
    m_name = 0;  // belonged to the lost context
    switch (m_source) {
    case Source::File: {
        Image image;
        if (!image.initWithImageFile(m_reloadPath)) return false;
        // uploadImage derives the content size from the current scale factor; putting the old size
        // back keeps layouts unchanged if the factor has changed since.
        const float w = m_contentWidth, h = m_contentHeight;
        if (!uploadImage(&image, m_format)) return false;
        m_contentWidth = w;
        m_contentHeight = h;
        return true;
    }
    // Calls upload directly, so the content size and the premultiplied flag stay as they were.
    case Source::Data: return upload(m_keptData.data(), m_format, m_pixelsWide, m_pixelsHigh);
    case Source::Text: {
        // A copy, because initWithString takes references and overwrites m_text.
        const TextSource t = m_text;
        return initWithString(t.text, t.font, t.size, t.width, t.height, t.alignment, t.vertical);
    }
    case Source::None: break;
    }
    return false;
}

void Texture2D::reloadAllTextures() {
    // Copy: a reload never adds textures, but stay safe against it.
    const std::vector<Texture2D*> all = liveTextures();
    for (Texture2D* texture : all) {
        if (!texture->reload())
            ENGINE_LOG("Texture2D: reload of texture %u (%s) failed", texture->id(), texture->m_reloadPath.c_str());
    }
}

unsigned Texture2D::liveTextureCount() { return static_cast<unsigned>(liveTextures().size()); }

}  // namespace engine
