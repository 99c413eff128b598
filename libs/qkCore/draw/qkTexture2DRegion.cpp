/*
 * Keeps a rectangle of a retained texture as four normalised coordinates and converts between them
 * and pixels through the texture's size. The setters that take a texture or another region store
 * the texture first, then pass through the float setRegion, which stores the four values. The
 * creation functions build a bare region, run one setter and hand back the object or null by its
 * answer. A mirrored region is stored with U2 below U or V2 below V, so pixel sizes can be
 * negative, and the code that cuts sub-rectangles and tiles has to deal with the sign.
 */
#include "draw/qkTexture2DRegion.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"
#include "math/qkMath.h"

namespace qk {

qkTexture2DRegion::qkTexture2DRegion() : m_U(0), m_V(0), m_U2(0), m_V2(0), m_rotated(false), m_texture(nullptr) {}

qkTexture2DRegion::qkTexture2DRegion(const qkTexture2DRegion& other)
    : qkObject(),
      m_U(other.m_U),
      m_V(other.m_V),
      m_U2(other.m_U2),
      m_V2(other.m_V2),
      m_rotated(false),
      m_texture(other.m_texture) {
    // The destructor releases m_texture, so the copy needs a reference of its own.
    if (m_texture) m_texture->retain();
}

qkTexture2DRegion::~qkTexture2DRegion() {
    if (m_texture) m_texture->release();
}

qkObject* qkTexture2DRegion::instanceOf(const std::string& name) {
    return name == "qkTexture2DRegion" ? this : qkObject::instanceOf(name);
}

std::string qkTexture2DRegion::getClassName() const { return "qkTexture2DRegion"; }

void qkTexture2DRegion::takeTexture(engine::Texture2D* texture) { engine::assignRetained(m_texture, texture); }

// The 0 without a texture lets getRegionWidth and getRegionHeight answer 0 with no check of their
// own.
float qkTexture2DRegion::textureWidth() const { return m_texture ? float(m_texture->getPixelsWide()) : 0.0f; }
float qkTexture2DRegion::textureHeight() const { return m_texture ? float(m_texture->getPixelsHigh()) : 0.0f; }

// ---- set-up ----

bool qkTexture2DRegion::setRegion(float u, float v, float u2, float v2) {
    // The values are stored unchecked and in either order. m_rotated keeps its value, so a caller
    // that needs another flag sets it before coming here.
    m_U = u;
    m_V = v;
    m_U2 = u2;
    m_V2 = v2;
    return true;
}

bool qkTexture2DRegion::setRegion(int x, int y, int width, int height, bool rotated) {
    if (!m_texture) return false;
    const float tw = textureWidth(), th = textureHeight();
    // Guards the divisions below; coordinates and rotation flag are still unchanged at this point.
    if (tw <= 0 || th <= 0) return false;
    m_rotated = rotated;
    const float u = float(x) / tw, v = float(y) / th;
    // With x = 10, y = 20, width = 30, height = 40 on a 100 x 200 texture, a rotated region gets
    // U2 = (10 + 40) / 100 = 0.5 and V2 = (20 + 30) / 200 = 0.25.
    if (rotated) return setRegion(u, v, float(x + height) / tw, float(y + width) / th);
    return setRegion(u, v, float(x + width) / tw, float(y + height) / th);
}

bool qkTexture2DRegion::setTexture(engine::Texture2D* texture, float u, float v, float u2, float v2) {
    if (!texture) return false;
    takeTexture(texture);
    return setRegion(u, v, u2, v2);
}

bool qkTexture2DRegion::setTexture(engine::Texture2D* texture, int x, int y, int width, int height, bool rotated) {
    if (!texture) return false;
    // The texture must be in place first because setRegion divides by its size. If setRegion then
    // answers false, the new texture stays with the old coordinates.
    takeTexture(texture);
    return setRegion(x, y, width, height, rotated);
}

bool qkTexture2DRegion::setTexture(engine::Texture2D* texture) {
    if (!texture) return false;
    return setTexture(texture, 0, 0, int(texture->getPixelsWide()), int(texture->getPixelsHigh()), false);
}

bool qkTexture2DRegion::setTextureRegion(qkTexture2DRegion* region) {
    if (!region || !region->m_texture) return false;
    takeTexture(region->m_texture);
    // Unlike the copy constructor, this carries the rotation flag over.
    m_rotated = region->m_rotated;
    return setRegion(region->m_U, region->m_V, region->m_U2, region->m_V2);
}

bool qkTexture2DRegion::setTextureRegion(qkTexture2DRegion* region, int x, int y, int width, int height) {
    if (!region || !region->m_texture) return false;
    int rx = 0, ry = 0, rw = 0, rh = 0;
    region->getRegion(rx, ry, rw, rh);
    takeTexture(region->m_texture);
    // The sign makes offsets run from the region's own first edge. For U = 0.5 and U2 = 0.25 on a
    // 256-pixel texture, rx = 128 and rw = -64; x = 10 and width = 16 then give 118 and -16, so
    // the part spans 118 to 102 and stays mirrored.
    const int sx = rw < 1 ? -1 : 1;
    const int sy = rh < 1 ? -1 : 1;
    return setRegion(rx + x * sx, ry + y * sy, width * sx, height * sy, false);
}

// ---- queries ----

bool qkTexture2DRegion::getRegion(int& x, int& y, int& width, int& height) const {
    if (!m_texture) return false;
    const float tw = textureWidth(), th = textureHeight();
    x = int(m_U * tw);
    y = int(m_V * th);
    // Rounding absorbs the float error of the subtraction; a mirrored region gives a negative
    // size.
    width = qk_round((m_U2 - m_U) * tw);
    height = qk_round((m_V2 - m_V) * th);
    return true;
}

void qkTexture2DRegion::getRegion(float& u, float& v, float& u2, float& v2) const {
    u = m_U;
    v = m_V;
    u2 = m_U2;
    v2 = m_V2;
}

// Measured along the texture's axes: a region set as 30 x 40 with rotated = true answers 40 here
// and 30 for the height.
int qkTexture2DRegion::getRegionWidth() const { return qk_round((m_U2 - m_U) * textureWidth()); }
int qkTexture2DRegion::getRegionHeight() const { return qk_round((m_V2 - m_V) * textureHeight()); }

void qkTexture2DRegion::getOriRegion(float& x, float& y, float& width, float& height) const {
    x = 0;
    y = 0;
    width = 1;
    height = 1;
}

// ---- changes ----

void qkTexture2DRegion::flip(bool x, bool y) {
    if (!m_texture) return;
    // Only the order of the edges changes, so a second flip on the same axis restores the region.
    if (x) std::swap(m_U, m_U2);
    if (y) std::swap(m_V, m_V2);
}

void qkTexture2DRegion::scroll(float dx, float dy) {
    if (!m_texture) return;
    if (dx != 0) {
        // The width is taken before m_U moves, so both edges shift together: U = 0.75, U2 = 1 and
        // dx = 0.5 give U = 0.25 and U2 = 0.5.
        const float width = m_U2 - m_U;
        m_U = std::fmod(m_U + dx, 1.0f);
        m_U2 = m_U + width;
    }
    if (dy != 0) {
        const float height = m_V2 - m_V;
        m_V = std::fmod(m_V + dy, 1.0f);
        m_V2 = m_V + height;
    }
}

// ---- creation ----

qkTexture2DRegion* qkTexture2DRegion::createWithTexture(engine::Texture2D* texture) {
    auto* region = new qkTexture2DRegion();
    return engine::autoreleasedIf(region, region->setTexture(texture));
}

qkTexture2DRegion* qkTexture2DRegion::createWithTexture(engine::Texture2D* texture, int x, int y, int width,
                                                        int height) {
    auto* region = new qkTexture2DRegion();
    return engine::autoreleasedIf(region, region->setTexture(texture, x, y, width, height, false));
}

qkTexture2DRegion* qkTexture2DRegion::createWithTextureRegion(qkTexture2DRegion* other) {
    auto* region = new qkTexture2DRegion();
    return engine::autoreleasedIf(region, region->setTextureRegion(other));
}

qkTexture2DRegion* qkTexture2DRegion::createWithTextureRegion(qkTexture2DRegion* other, int x, int y, int width,
                                                              int height) {
    auto* region = new qkTexture2DRegion();
    return engine::autoreleasedIf(region, region->setTextureRegion(other, x, y, width, height));
}

qkTexture2DRegion* qkTexture2DRegion::createWithFile(const char* path) {
    if (!path || !*path) return nullptr;
    // A null texture from the cache makes setTexture answer false, which turns into a null region.
    return createWithTexture(engine::TextureCache::getInstance()->addImage(path));
}

qkTexture2DRegion* qkTexture2DRegion::createWithSize(float width, float height) {
    // Written as negated comparisons so that NaN is refused as well.
    if (!(width > 0) || !(height > 0)) return nullptr;
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    const double pw = std::floor(double(width) * scale), ph = std::floor(double(height) * scale);
    // Refuses sizes under one whole pixel and keeps the conversions to unsigned in range.
    if (pw < 1 || ph < 1 || pw > 65536 || ph > 65536) return nullptr;
    const unsigned pixelsWide = unsigned(pw), pixelsHigh = unsigned(ph);
    unsigned sideW = pixelsWide, sideH = pixelsHigh;
    // At scale 2, 100 x 50 points are 200 x 100 pixels; raised sides are 256 x 128, and the region
    // ends at U2 = 200 / 256 and V2 = 100 / 128, leaving the padding outside.
    if (!engine::Texture2D::supportsNonPowerOfTwo()) {
        sideW = qk_nextPowerOfTwo(sideW);
        sideH = qk_nextPowerOfTwo(sideH);
    }
    const size_t bytes = size_t(sideW) * sideH * 4;
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes]);
    if (!data) return nullptr;
    std::memset(data.get(), 0, bytes);
    auto* texture = new engine::Texture2D();
    const bool made = texture->initWithData(data.get(), engine::PixelFormat::RGBA8888, sideW, sideH,
                                            float(pixelsWide) / scale, float(pixelsHigh) / scale);
    qkTexture2DRegion* region = made ? createWithTexture(texture, 0, 0, int(pixelsWide), int(pixelsHigh)) : nullptr;
    // Drops the reference from new; a region made above holds its own, and after a failure nothing
    // else keeps the texture.
    texture->release();
    return region;
}

// ---- tiles ----

qkObjectArray<qkTexture2DRegion*>* qkTexture2DRegion::split(int tileWidth, int tileHeight, int& rows, int& columns) {
    auto* tiles = new qkObjectArray<qkTexture2DRegion*>();
    tiles->autorelease();
    // Set before the early return so that the caller's counts are defined on every path.
    rows = columns = 0;
    int x = 0, y = 0, width = 0, height = 0;
    if (tileWidth <= 0 || tileHeight <= 0 || !getRegion(x, y, width, height)) return tiles;
    // Moves a mirrored region to its lower edge: x = 128 and width = -64 become 64 and 64. The
    // tiles therefore come out unmirrored.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    // Integer division drops the remainder: a width of 100 with 32-pixel tiles gives 3 columns and
    // leaves 4 pixels.
    rows = height / tileHeight;
    columns = width / tileWidth;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            auto* tile = new qkTexture2DRegion();
            tile->setTexture(m_texture, x + column * tileWidth, y + row * tileHeight, tileWidth, tileHeight, false);
            tiles->append(tile);
            tile->release();  // the array holds the only reference
        }
    return tiles;
}

qkObjectArray<qkTexture2DRegion*>* qkTexture2DRegion::split(engine::Texture2D* texture, int tileWidth, int tileHeight,
                                                            int& rows, int& columns) {
    // A temporary region is enough, since each tile retains the texture itself. With a null
    // texture it stays empty and the result is an empty array with zero counts.
    qkTexture2DRegion whole;
    whole.setTexture(texture);
    return whole.split(tileWidth, tileHeight, rows, columns);
}

}  // namespace qk
