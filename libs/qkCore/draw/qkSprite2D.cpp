/*
 * Holds the four corners of a textured rectangle and turns them into the quad a batch draws.
 * Setters either correct m_vertices at once or set m_dirty; getVertices then places the corners
 * through qkTransformCorners, getQuad copies them into m_quad, and draw passes that quad to the
 * batch. The colour is held twice, as bytes in m_quad for drawing and as a packed float per corner
 * for getColor, and setColor writes both. setTexture and setTextureRegion begin with init, so
 * position, colour, scale and rotation have to be set after them.
 */
#include "draw/qkSprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "draw/qkSprite2DBatch.h"
#include "engine/gl/GLProgram.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace qk {

namespace {
uint8_t channelByte(float value) {
    // The negated test also sends NaN to 0; a plain value <= 0 would let it through to the cast.
    // Between the limits the product is truncated: 0.5 gives 127, from 127.5.
    if (!(value > 0)) return 0;
    if (value >= 1) return 255;
    return uint8_t(value * 255.0f);
}
}  // namespace

qkSprite2D::qkSprite2D() : m_quad(), m_program(nullptr) { init(); }

qkSprite2D::qkSprite2D(const qkSprite2D& other)
    : qkTexture2DRegion(other),
      m_quad(other.m_quad),
      m_x(other.m_x),
      m_y(other.m_y),
      m_width(other.m_width),
      m_height(other.m_height),
      m_originX(other.m_originX),
      m_originY(other.m_originY),
      m_rotation(other.m_rotation),
      m_scaleX(other.m_scaleX),
      m_scaleY(other.m_scaleY),
      m_dirty(other.m_dirty),
      m_program(other.m_program),
      m_blendSrc(other.m_blendSrc),
      m_blendDst(other.m_blendDst) {
    std::memcpy(m_vertices, other.m_vertices, sizeof m_vertices);
    // The copy shares the program and its destructor releases it, so it takes a reference of its
    // own.
    if (m_program) m_program->retain();
}

qkSprite2D::~qkSprite2D() {
    if (m_program) m_program->release();
}

void qkSprite2D::init() {
    // Cleared before setColor, which writes the packed colour into this same array. m_program is
    // not touched, so a program set earlier survives init.
    std::memset(m_vertices, 0, sizeof m_vertices);
    setColor(1, 1, 1, 1);
    m_scaleX = m_scaleY = 1;
    m_x = m_y = m_width = m_height = m_originX = m_originY = m_rotation = 0;
    m_dirty = false;
    m_blendSrc = 1;
    m_blendDst = 0x0303;
}

bool qkSprite2D::initWithFile(const char* path) {
    if (!path || !*path) return false;
    // A null texture is turned down by setTexture before init runs, so a failed load leaves the
    // sprite as it was.
    return setTexture(engine::TextureCache::getInstance()->addImage(path));
}

// ---- regions ----

void qkSprite2D::sizeFromPixels() {
    int x = 0, y = 0, width = 0, height = 0;
    // Reads the region's pixel rectangle, so the region must be taken first; setSize also depends
    // on the region's m_rotated.
    getRegion(x, y, width, height);
    setSize(float(std::abs(width)), float(std::abs(height)));
    setOrigin(float(width / 2), float(height / 2));
}

bool qkSprite2D::setTexture(engine::Texture2D* texture) {
    if (!texture) return false;
    // init zeroes the corner array, the size and the origin, so it has to come before all three
    // are filled. It also clears m_dirty, which lets setSize place the box at once; setOrigin then
    // marks the sprite dirty again.
    init();
    qkTexture2DRegion::setTexture(texture);
    const int width = int(texture->getPixelsWide()), height = int(texture->getPixelsHigh());
    setSize(float(width), float(height));
    // Halved in whole pixels: a width of 33 gives an origin of 16, not 16.5.
    setOrigin(float(width / 2), float(height / 2));
    return true;
}

bool qkSprite2D::setTexture(engine::Texture2D* texture, int x, int y, int width, int height) {
    if (!texture) return false;
    init();
    qkTexture2DRegion::setTexture(texture, x, y, width, height, false);
    setSize(float(std::abs(width)), float(std::abs(height)));
    setOrigin(float(width / 2), float(height / 2));
    return true;
}

bool qkSprite2D::setTextureRegion(qkTexture2DRegion* region) {
    // Tested before init, so a refused region does not reset the sprite.
    if (!region || !region->getTexture()) return false;
    init();
    qkTexture2DRegion::setTextureRegion(region);
    sizeFromPixels();
    return true;
}

bool qkSprite2D::setTextureRegion(qkTexture2DRegion* region, int x, int y, int width, int height) {
    if (!region || !region->getTexture()) return false;
    init();
    qkTexture2DRegion::setTextureRegion(region, x, y, width, height);
    sizeFromPixels();
    return true;
}

void qkSprite2D::changeTextureRegion(qkTexture2DRegion* region) {
    if (!region || !region->getTexture()) return;
    std::memset(m_vertices, 0, sizeof m_vertices);
    // Set before setSize so that no box is placed there; getVertices places the corners later with
    // the origin, scale and rotation that were kept.
    m_dirty = true;
    qkTexture2DRegion::setTextureRegion(region);
    int x = 0, y = 0, width = 0, height = 0;
    getRegion(x, y, width, height);
    setSize(float(std::abs(width)), float(std::abs(height)));
}

bool qkSprite2D::setRegion(float u, float v, float u2, float v2) {
    qkTexture2DRegion::setRegion(u, v, u2, v2);
    cornerCoordinates();
    return true;
}

// Upright, corner 1 (lower left) shows U, V2 and corner 3 shows U2, V. For a rotated region each
// corner takes what the next one shows upright, the same result as rotate90(false) on the upright
// layout.
void qkSprite2D::cornerCoordinates() {
    float* c = m_vertices;
    if (!m_rotated) {
        c[U1] = m_U, c[V1] = m_V2;
        c[U2] = m_U, c[V2] = m_V;
        c[U3] = m_U2, c[V3] = m_V;
        c[U4] = m_U2, c[V4] = m_V2;
    } else {
        c[U1] = m_U, c[V1] = m_V;
        c[U2] = m_U2, c[V2] = m_V;
        c[U3] = m_U2, c[V3] = m_V2;
        c[U4] = m_U, c[V4] = m_V2;
    }
}

bool qkSprite2D::setSprite(qkSprite2D* sprite) {
    if (!sprite) return false;
    // The qualified call goes past this class's own override, which would run init.
    qkTexture2DRegion::setTextureRegion(sprite);
    std::memcpy(m_vertices, sprite->m_vertices, sizeof m_vertices);
    m_x = sprite->m_x, m_y = sprite->m_y;
    m_width = sprite->m_width, m_height = sprite->m_height;
    m_originX = sprite->m_originX, m_originY = sprite->m_originY;
    m_rotation = sprite->m_rotation;
    m_scaleX = sprite->m_scaleX, m_scaleY = sprite->m_scaleY;
    // The flag goes with the copied corners, which may still be waiting to be placed.
    m_dirty = sprite->m_dirty;
    return true;
}

// ---- geometry ----

void qkSprite2D::placeBox(float x, float y, float width, float height) {
    float* c = m_vertices;
    c[X1] = x, c[Y1] = y;
    c[X2] = x, c[Y2] = y + height;
    c[X3] = x + width, c[Y3] = y + height;
    c[X4] = x + width, c[Y4] = y;
}

void qkSprite2D::markDirtyIfTransformed() {
    // placeBox knows neither scale nor rotation, so its result stands only for an untransformed
    // sprite. Otherwise the flag makes getVertices replace it.
    if (m_rotation != 0 || m_scaleX != 1 || m_scaleY != 1) m_dirty = true;
}

void qkSprite2D::setBounds(float x, float y, float width, float height) {
    m_x = x, m_y = y, m_width = width, m_height = height;
    if (!m_dirty) placeBox(x, y, width, height);
    markDirtyIfTransformed();
}

void qkSprite2D::setSize(float width, float height) {
    if (m_rotated)
        m_width = height, m_height = width;
    else
        m_width = width, m_height = height;
    if (!m_dirty) placeBox(m_x, m_y, width, height);
    markDirtyIfTransformed();
}

void qkSprite2D::setOrigin(float x, float y) {
    m_originX = x, m_originY = y;
    m_dirty = true;
}

// Fractions of the stored size: 0.5, 0.5 on 40 x 20 gives the origin 20, 10. A later setSize does
// not move the origin.
void qkSprite2D::setAnchorPoint(float x, float y) { setOrigin(x * m_width, y * m_height); }

void qkSprite2D::translate(float dx, float dy) {
    m_x += dx, m_y += dy;
    // Dirty corners are recomputed from m_x and m_y anyway. Clean ones can simply be shifted, even
    // when scaled or rotated, because moving the sprite moves each corner by the same amount.
    if (m_dirty) return;
    if (dx != 0)
        for (int i = X1; i < kVertexFloats; i += 5) m_vertices[i] += dx;
    if (dy != 0)
        for (int i = Y1; i < kVertexFloats; i += 5) m_vertices[i] += dy;
}

// Goes through the difference, so clean corners are shifted and not recomputed.
void qkSprite2D::setPosition(float x, float y) { translate(x - m_x, y - m_y); }

void qkSprite2D::setRotation(float degrees) {
    m_rotation = degrees;
    m_dirty = true;
}

void qkSprite2D::rotate(float degrees) {
    m_rotation += degrees;
    m_dirty = true;
}

void qkSprite2D::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX, m_scaleY = scaleY;
    m_dirty = true;
}

void qkSprite2D::scale(float amount) {
    m_scaleX += amount, m_scaleY += amount;
    m_dirty = true;
}

// ---- texture coordinates ----

void qkSprite2D::rotate90(bool clockwise) {
    float* c = m_vertices;
    const float u1 = c[U1], v1 = c[V1];
    if (clockwise) {
        // Each corner is read before it is overwritten, so saving corner 1 is enough. Clockwise,
        // what corner 2 (upper left) showed ends up at corner 3 (upper right). The region's own U
        // and V stay unturned.
        c[U1] = c[U4], c[V1] = c[V4];
        c[U4] = c[U3], c[V4] = c[V3];
        c[U3] = c[U2], c[V3] = c[V2];
        c[U2] = u1, c[V2] = v1;
    } else {
        c[U1] = c[U2], c[V1] = c[V2];
        c[U2] = c[U3], c[V2] = c[V3];
        c[U3] = c[U4], c[V3] = c[V4];
        c[U4] = u1, c[V4] = v1;
    }
}

void qkSprite2D::flip(bool x, bool y) {
    qkTexture2DRegion::flip(x, y);
    float* c = m_vertices;
    if (x) {
        // Diagonal corners differ in both U and V in either layout of cornerCoordinates, so
        // swapping across the diagonals works for rotated regions too.
        std::swap(c[U1], c[U3]);
        std::swap(c[U2], c[U4]);
    }
    if (y) {
        std::swap(c[V1], c[V3]);
        std::swap(c[V2], c[V4]);
    }
}

void qkSprite2D::scroll(float dx, float dy) {
    if (dx == 0 && dy == 0) return;
    // Comes first because the corners below are filled from the region's coordinates.
    qkTexture2DRegion::scroll(dx, dy);
    float* c = m_vertices;
    if (dx != 0) {
        c[U1] = c[U2] = m_U;
        c[U3] = c[U4] = m_U2;
    }
    if (dy != 0) {
        c[V1] = c[V4] = m_V2;
        c[V2] = c[V3] = m_V;
    }
}

// ---- colour ----

void qkSprite2D::setColor(float r, float g, float b, float a) {
    const engine::Color4B bytes{channelByte(r), channelByte(g), channelByte(b), channelByte(a)};
    m_quad.tl.colors = m_quad.bl.colors = m_quad.tr.colors = m_quad.br.colors = bytes;
    const float packed = qkColor(r, g, b, a).toFloatBits();
    m_vertices[C1] = m_vertices[C2] = m_vertices[C3] = m_vertices[C4] = packed;
}

void qkSprite2D::setColor(const qkColor& color) { setColor(color.r, color.g, color.b, color.a); }

void qkSprite2D::setOpacity(float alpha) {
    const engine::Color4B& third = m_quad.tr.colors;
    // The three floats are computed before setColor overwrites the bytes that third refers to.
    setColor(third.r / 255.0f, third.g / 255.0f, third.b / 255.0f, alpha);
}

qkColor qkSprite2D::getColor() const { return qkColor(m_vertices[C1]); }

// ---- output ----

const float* qkSprite2D::getVertices() {
    if (m_dirty) {
        m_dirty = false;
        float corners[8];
        qkTransformCorners(m_x, m_y, m_originX, m_originY, m_width, m_height, m_scaleX, m_scaleY, m_rotation, corners);
        for (int n = 0; n < 4; ++n) {
            // Only x and y are written, so colour and texture coordinates survive: n = 2 fills
            // slots 10 and 11 (X3, Y3) from corners[4] and corners[5].
            m_vertices[n * 5] = corners[n * 2];
            m_vertices[n * 5 + 1] = corners[n * 2 + 1];
        }
    }
    return m_vertices;
}

const engine::V3F_C4B_T2F_Quad& qkSprite2D::getQuad() {
    const float* c = getVertices();
    auto put = [](engine::V3F_C4B_T2F& vertex, const float* corner) {
        vertex.vertices = {corner[0], corner[1], 0.0f};
        vertex.texCoords = {corner[3], corner[4]};
    };
    // Colours are not copied here, since setColor already put them into m_quad. tl and tr form the
    // lower edge, bl and br the upper one, as in the batch's draw_transformed.
    put(m_quad.tl, c + X1);
    put(m_quad.bl, c + X2);
    put(m_quad.tr, c + X4);
    put(m_quad.br, c + X3);
    return m_quad;
}

void qkSprite2D::getBoundingRectangle(engine::Rect* rect) {
    if (!rect) return;
    const float* c = getVertices();
    float minX = c[X1], maxX = c[X1], minY = c[Y1], maxY = c[Y1];
    for (int n = 1; n < 4; ++n) {
        minX = std::min(minX, c[n * 5]), maxX = std::max(maxX, c[n * 5]);
        minY = std::min(minY, c[n * 5 + 1]), maxY = std::max(maxY, c[n * 5 + 1]);
    }
    *rect = engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

void qkSprite2D::draw(qkSprite2DBatch* batch) {
    if (!batch) return;
    // The null program, effect and blend keep whatever the batch has in force. The sprite's own
    // program and blend factors apply when it is drawn through qkSprite2DBatch::draw(sprite).
    batch->draw(m_texture, &getQuad(), 1, nullptr, nullptr, nullptr);
}

void qkSprite2D::draw(qkSprite2DBatch* batch, float alphaFactor) {
    if (!batch) return;
    // The colour comes back byte for byte (a round trip through floats
    // would lose the last step of the alpha).
    const engine::V3F_C4B_T2F_Quad saved = m_quad;
    // setColor overwrites both forms of the colour, so the packed corner values are saved as well
    // as the quad's bytes.
    float packed[4] = {m_vertices[C1], m_vertices[C2], m_vertices[C3], m_vertices[C4]};
    qkColor color = getColor();
    color.a *= alphaFactor;
    setColor(color);
    draw(batch);
    m_quad.tl.colors = saved.tl.colors, m_quad.bl.colors = saved.bl.colors;
    m_quad.tr.colors = saved.tr.colors, m_quad.br.colors = saved.br.colors;
    m_vertices[C1] = packed[0], m_vertices[C2] = packed[1], m_vertices[C3] = packed[2], m_vertices[C4] = packed[3];
}

void qkSprite2D::setProgram(engine::GLProgram* program) {
    if (program == m_program) return;
    // Retained before the old one is released, so the new program cannot be lost in between.
    if (program) program->retain();
    if (m_program) m_program->release();
    m_program = program;
}

}  // namespace qk
