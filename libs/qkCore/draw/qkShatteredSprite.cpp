/*
 * Renders a node once into a texture, cuts that picture into triangles and moves them on the CPU.
 * shatterSprite fills parallel arrays indexed by piece; once onEnter has scheduled it, update
 * changes corners, centres and speeds in place, and draw hands the arrays straight to GL. Texture
 * coordinates stay as built, so a piece carries its part of the picture along. m_numVertices
 * counts pieces, not corners, and bounds the loops over them.
 */
#include "draw/qkShatteredSprite.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "draw/qkProgram.h"
#include "engine/base/Create.h"
#include "engine/base/VisualRandom.h"
#include "engine/base/Macros.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Texture2D.h"

namespace qk {

// The attribute pointers in draw use stride 0, so GL reads these arrays as tightly packed; padding
// in either type would shift the corners after the first.
static_assert(sizeof(engine::Point) == 2 * sizeof(float), "piece vertices go to GL as two floats");
static_assert(sizeof(engine::Color4B) == 4, "piece colours go to GL as four bytes");

uint32_t qkVisualRandom() { return uint32_t(engine::visualRandom()()); }

// Only the low 32 bits count: seeds 7 and 2^32 + 7 start the same sequence.
void qkVisualRandomSeed(uint64_t seed) { engine::seedVisualRandom(uint32_t(seed)); }

// Adds a random whole number of 1/10000 steps to the lower end. Centre 0 and spread 0.5 give 10000
// steps, so results run from -0.5 to 0.4999.
float randf(float centre, float spread) {
    const double steps = 2.0 * double(spread) * 10000.0;
    // The negated test also catches a NaN spread, along with zero and negative ones; no random
    // number is drawn then.
    if (!(steps >= 1.0)) return centre;
    const uint32_t modulus = steps > 2147483647.0 ? 2147483647u : uint32_t(steps);
    return centre - spread + float(qkVisualRandom() % modulus) / 10000.0f;
}

qkShatteredSprite::qkShatteredSprite() = default;

qkShatteredSprite::~qkShatteredSprite() {
    if (m_shadowTexture) m_shadowTexture->release();
}

qkShatteredSprite* qkShatteredSprite::create(engine::Node* node, float speedSpread, float spinSpread, bool radial) {
    auto* sprite = new qkShatteredSprite();
    return engine::autoreleasedIf(sprite, sprite->initWithSprite(node, speedSpread, spinSpread, radial));
}

// The flags are reset before the build, so slow explosion or the other diagonal, set afterwards,
// shapes the starting pieces only if shatterSprite is called again.
bool qkShatteredSprite::initWithSprite(engine::Node* node, float speedSpread, float spinSpread, bool radial) {
    if (!engine::Sprite::init()) return false;
    m_slowExplosion = false;
    m_randomDoDiagonal = false;
    m_radial = radial;
    m_subShatterPercent = 0;
    return shatterSprite(node, speedSpread, spinSpread, radial);
}

void qkShatteredSprite::randomMotion(int i) {
    // x is drawn before y whatever order the compiler gives to arguments.
    const float dx = randf(0, m_speedVar);
    const float dy = randf(0, m_speedVar);
    m_adelta[i] = engine::Point(dx, dy);
    m_spin[i] = randf(0, m_rotVar);
}

bool qkShatteredSprite::shatterSprite(engine::Node* node, float speedSpread, float spinSpread, bool radial) {
    ENGINE_ASSERT(node, "qkShatteredSprite needs a node to shatter");
    if (!node) return false;
    const engine::Size size = node->getContentSize();
    const int w = int(size.width), h = int(size.height);
    ENGINE_ASSERT(w > 0 && h > 0, "qkShatteredSprite needs a node with a size");
    if (w <= 0 || h <= 0) return false;
    engine::RenderTexture* target = engine::RenderTexture::create(w, h);
    if (!target) return false;
    // Placed by its anchor, so that the node's whole box lands on the texture
    // whatever its anchor (for a centred one: half its size).
    const engine::Point old = node->getPosition();
    node->setPosition(node->isIgnoreAnchorPointForPosition() ? engine::Point(0, 0) : node->getAnchorPointInPoints());
    target->beginWithClear(0, 0, 0, 0);
    node->visit();
    target->end();
    node->setPosition(old);
    engine::Texture2D* texture = target->getTexture();
    setTexture(texture);
    setTextureRect(engine::Rect(0, 0, float(w), float(h)));

    const float cellW = float(w) / 6, cellH = float(h) / 6;
    engine::Point grid[7][7];
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            grid[i][j] = engine::Point(i * cellW, j * cellH);
            // Border points stay put, so the pieces still cover the full rectangle at the start.
            // Inner points move at most 0.45 of a cell per axis: with cells 10 wide, two
            // neighbours each moving 4.5 towards the other still keep a gap of 1 and cannot swap
            // places.
            if (i > 0 && i < 6 && j > 0 && j < 6) {
                const float dx = randf(0, 0.45f * cellW);
                const float dy = randf(0, 0.45f * cellH);
                grid[i][j] = grid[i][j] + engine::Point(dx, dy);
            }
        }
    // Both must be set before the first addPiece, because randomMotion reads them.
    m_speedVar = speedSpread;
    m_rotVar = spinSpread;
    m_numVertices = 0;
    const engine::Color4B color(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b,
                                getDisplayedOpacity());
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    const float halfW = float(w) / 2, halfH = float(h) / 2;
    auto addPiece = [&](const engine::Point& a, const engine::Point& b, const engine::Point& c) {
        if (m_numVertices >= kCapacity) return;
        const int n = m_numVertices++;
        m_vertices[n] = Triangle{{a, b, c}};
        // Slow pieces start still; update finds them at rest and gives them their first motion.
        if (m_slowExplosion) {
            m_adelta[n] = engine::Point(0, 0);
            m_spin[n] = 0;
        } else {
            randomMotion(n);
        }
        for (int k = 0; k < 3; ++k) {
            m_colors[n].c[k] = color;
            const engine::Point& p = m_vertices[n].p[k];
            // Divides by the texture's own pixel size, which may exceed w and h: x = 60 in a
            // texture 64 wide gives 0.9375.
            m_texCoords[n].t[k] = engine::Tex2F{p.x / texW, p.y / texH};
        }
        m_centerPt[n] = engine::Point((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
        // Replaces the speed set above but keeps the spin. Speed grows with distance from the
        // middle: for width 60, speedSpread 4 and a centre at x = 45 it is (45 - 30) / 30 * 4 = 2.
        if (radial && halfW > 0 && halfH > 0)
            m_adelta[n] = engine::Point((m_centerPt[n].x - halfW) / halfW * speedSpread,
                                        (m_centerPt[n].y - halfH) / halfH * speedSpread);
        const engine::Point shadow(5, -5);
        m_shadowVertices[n] = Triangle{{a + shadow, b + shadow, c + shadow}};
    };
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= 6; ++j) {
            if (m_randomDoDiagonal) {
                addPiece(grid[i - 1][j - 1], grid[i][j - 1], grid[i - 1][j]);
                addPiece(grid[i][j - 1], grid[i][j], grid[i - 1][j]);
            } else {
                addPiece(grid[i - 1][j - 1], grid[i][j], grid[i - 1][j]);
                addPiece(grid[i - 1][j - 1], grid[i][j - 1], grid[i][j]);
            }
        }
    updateColor();
    return true;
}

void qkShatteredSprite::shadowedPieces() {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 64 * 64; ++i) pixels.insert(pixels.end(), {0, 0, 0, 64});  // black at 0.25, premultiplied
    auto* texture = new engine::Texture2D();
    // On failure an earlier shadow texture and the shadowed flag stay as they were.
    if (!texture->initWithData(pixels.data(), engine::PixelFormat::RGBA8888, 64, 64, 64, 64)) {
        texture->release();
        return;
    }
    if (m_shadowTexture) m_shadowTexture->release();
    m_shadowTexture = texture;
    m_shadowed = true;
}

void qkShatteredSprite::updateColor() {
    engine::Color4B c(getDisplayedColor().r, getDisplayedColor().g, getDisplayedColor().b, getDisplayedOpacity());
    // Premultiplies the colour: red 200 at alpha 128 becomes 200 * 128 / 255 = 100.
    if (isOpacityModifyRGB()) {
        c.r = uint8_t(c.r * c.a / 255);
        c.g = uint8_t(c.g * c.a / 255);
        c.b = uint8_t(c.b * c.a / 255);
    }
    for (int i = 0; i < m_numVertices; ++i)
        for (engine::Color4B& v : m_colors[i].c) v = c;
}

void qkShatteredSprite::setColor(const engine::Color3B& color) {
    engine::Sprite::setColor(color);
    updateColor();
}

void qkShatteredSprite::setOpacity(uint8_t opacity) {
    engine::Sprite::setOpacity(opacity);
    updateColor();
}

void qkShatteredSprite::onEnter() {
    engine::Sprite::onEnter();
    unscheduleUpdate();
    scheduleUpdate();
}

void qkShatteredSprite::update(float) {
    for (int i = 0; i < m_numVertices; ++i) {
        Triangle& t = m_vertices[i];
        const engine::Point& v = m_adelta[i];
        // The centre moves before the corners are turned, so both have travelled by v and the
        // rotation adds no drift. The spin is an angle in radians per frame.
        m_centerPt[i] = m_centerPt[i] + v;
        const float s = std::sin(m_spin[i]), c = std::cos(m_spin[i]);
        for (engine::Point& p : t.p) {
            p = p + v;
            const engine::Point d = p - m_centerPt[i];
            p = engine::Point(m_centerPt[i].x + d.x * c - d.y * s, m_centerPt[i].y + d.x * s + d.y * c);
        }
        if (m_slowExplosion) {
            const bool atRest = m_spin[i] == 0 && v.x == 0 && v.y == 0;
            // A moving piece gets new motion in about one frame of 20. Since v refers to
            // m_adelta[i], the rest test must come before gravity is added.
            if (atRest || qkVisualRandom() % 20 == 0) randomMotion(i);
        }
        m_adelta[i] = m_adelta[i] + m_gravity;
    }
    // The roll is 0 to 99, so 25 percent means rolls 0 to 24 and 0 percent never passes. A number
    // is drawn either way.
    if (int(qkVisualRandom() % 100) < m_subShatterPercent) subShatter();
}

void qkShatteredSprite::draw() {
    if (!m_pobTexture || m_numVertices == 0) return;
    if (!qkUseProgram(nullptr, getShaderProgram())) return;
    engine::GLStateCache::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    engine::GLStateCache::bindTexture2D(m_pobTexture->getName());
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_PosColorTex);
    // With a buffer bound, GL would take the array addresses below as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_vertices);
    glVertexAttribPointer(engine::kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colors);
    glVertexAttribPointer(engine::kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords);
    glDrawArrays(GL_TRIANGLES, 0, m_numVertices * 3);
    engine::Director::getInstance()->incrementDraws(1);
}

}  // namespace qk
