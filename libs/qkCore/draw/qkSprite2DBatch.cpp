/*
 * Collects textured quads between begin and end and sends them to OpenGL in groups that share one
 * state. The draw overloads lead either to the general draw, which takes finished quads, or to
 * draw_texture and draw_transformed, which build one quad and store it through prepareQuad and
 * addOne. Both ways fill m_currentBuffer from slot m_pendingQuads. State setters call renderMesh
 * before changing anything, because waiting quads are drawn with the state held at the flush.
 * renderMesh then empties the buffer and moves on to the next in the ring.
 */
#include "draw/qkSprite2DBatch.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Create.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"
#include "math/qkMath.h"
#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkSprite2D.h"

namespace qk {

// ---- buffer ----

qkTextureAtlas* qkTextureAtlas::create(const char* file, unsigned capacity) {
    auto* atlas = new qkTextureAtlas();
    return engine::autoreleasedIf(atlas, file && atlas->initWithFile(file, capacity));
}

qkTextureAtlas* qkTextureAtlas::createWithTexture(engine::Texture2D* texture, unsigned capacity) {
    auto* atlas = new qkTextureAtlas();
    // With no texture to initialise from, resizeCapacity alone sets up the storage; renderMesh and
    // switchTexture give the buffer its texture later.
    return engine::autoreleasedIf(
        atlas, texture ? atlas->initWithTexture(texture, capacity) : atlas->resizeCapacity(capacity));
}

std::string qkTextureAtlas::description() const {
    // The longest text, with a ten-digit count, is 42 characters, so 64 bytes leave room to spare.
    char text[64];
    std::snprintf(text, sizeof text, "<qkTextureAtlas | totalQuads = %u>", getTotalQuads());
    return text;
}

void qkTextureAtlas::addQuads(const engine::V3F_C4B_T2F_Quad* quads, unsigned index, unsigned count) {
    const unsigned capacity = getCapacity();
    // Written as a subtraction because index + count could wrap around in unsigned arithmetic.
    // With capacity 4, index 3 and count 2, the test is 2 <= 1 and fails.
    const bool slotsFit = index <= capacity && count <= capacity - index;
    ENGINE_ASSERT(slotsFit, "insertQuadWithTexture: Invalid index + amount");
    // Counts quads already held, even if their slots would be overwritten: with capacity 4 and 3
    // held, adding 2 is refused at any index. A buffer therefore has to be emptied before it is
    // filled again from slot 0.
    const bool totalFits = count <= capacity - getTotalQuads();
    ENGINE_ASSERT(totalFits, "invalid totalQuads");
    // Repeats the asserted conditions so that nothing is copied where execution continues past an
    // assert.
    if (!slotsFit || !totalFits) return;
    for (unsigned i = 0; i < count; ++i) updateQuad(quads[i], index + i);
}

// ---- batch ----

namespace {
engine::GLProgram* standardProgram() {
    return engine::ShaderCache::getInstance()->programForKey(engine::kShader_PositionTextureColor);
}

const engine::Color4B kOpaqueWhite{255, 255, 255, 255};

void setVertex(engine::V3F_C4B_T2F& vertex, float x, float y, float u, float v) {
    vertex.vertices = {x, y, 0.0f};
    vertex.colors = kOpaqueWhite;
    vertex.texCoords = {u, v};
}
}  // namespace

qkSprite2DBatch::qkSprite2DBatch()
    : m_currentBuffer(nullptr),
      m_texture(nullptr),
      m_pendingQuads(0),
      m_bufferIndex(0),
      m_capacity(0),
      m_glFlags(0),
      m_savedDepthMask(true),
      m_depthWritesOff(true),
      m_isDrawing(false),
      m_blendingOff(false),
      m_blendSrc(GL_ONE),
      m_blendDst(GL_ONE_MINUS_SRC_ALPHA),
      m_packedColor(qkColor::COLOR_WHITE.toFloatBits()),
      m_largestFlush(0),
      m_defaultProgram(nullptr),
      m_program(nullptr),
      m_shaderInterface(nullptr) {}

qkSprite2DBatch::~qkSprite2DBatch() {
    if (m_defaultProgram) m_defaultProgram->release();
    if (m_program) m_program->release();
    if (m_shaderInterface) m_shaderInterface->release();
    if (m_texture) m_texture->release();
    // Gives back the references taken in init. m_currentBuffer points at one of these and holds no
    // reference of its own.
    for (qkTextureAtlas* buffer : m_buffers) buffer->release();
}

qkSprite2DBatch* qkSprite2DBatch::create(int capacity, int count) {
    auto* batch = new qkSprite2DBatch();
    return engine::autoreleasedIf(batch, batch->init(capacity, count));
}

bool qkSprite2DBatch::init(int capacity, int count) {
    if (capacity < 1) return false;
    if (count < 1) count = 1;
    for (int i = 0; i < count; ++i) {
        qkTextureAtlas* buffer = qkTextureAtlas::createWithTexture(nullptr, unsigned(capacity));
        if (!buffer) return false;
        // createWithTexture returns an autoreleased buffer, so the ring needs its own reference to
        // keep it. If a later buffer fails, the destructor releases those already stored.
        buffer->retain();
        m_buffers.push_back(buffer);
    }
    m_currentBuffer = m_buffers[0];
    m_bufferIndex = 0;
    m_capacity = int(m_currentBuffer->getCapacity());
    engine::assignRetained(m_defaultProgram, standardProgram());
    return true;
}

void qkSprite2DBatch::setShaderProgram(engine::GLProgram* program) {
    // The default is used at a flush while m_program is null, which is the state begin leaves.
    engine::assignRetained(m_defaultProgram, program ? program : standardProgram());
}

void qkSprite2DBatch::begin() {
    ENGINE_ASSERT(!m_isDrawing, "qkSprite2DBatch::end must be called before begin");
    if (m_isDrawing) return;
    if (m_depthWritesOff) stopDepthWrites();
    m_pendingQuads = 0;
    // Starting from null makes the first textured draw go through switchTexture, which also gives
    // the current buffer its texture. The blend factors and the shader effect are not reset and
    // carry over from the previous round.
    engine::assignRetained(m_texture, nullptr);
    engine::assignRetained(m_program, nullptr);
    m_isDrawing = true;
}

void qkSprite2DBatch::stopDepthWrites() {
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    // Saved so that end or enableDepth can put back the caller's setting, whichever it was.
    m_savedDepthMask = mask == GL_TRUE;
    glDepthMask(GL_FALSE);
}

void qkSprite2DBatch::end() {
    ENGINE_ASSERT(m_isDrawing, "qkSprite2DBatch::begin must be called before end");
    if (!m_isDrawing) return;
    // Flushed while the texture, the program and the depth mask are still in force; the lines
    // below give them up.
    renderMesh();
    engine::assignRetained(m_texture, nullptr);
    engine::assignRetained(m_program, nullptr);
    m_pendingQuads = 0;
    m_isDrawing = false;
    if (m_depthWritesOff) glDepthMask(m_savedDepthMask ? GL_TRUE : GL_FALSE);
}

void qkSprite2DBatch::renderMesh() {
    // Returning early keeps state changes cheap: with nothing waiting, a switch costs no draw call
    // and the ring does not advance.
    if (m_pendingQuads == 0) return;
    m_largestFlush = std::max(m_largestFlush, m_pendingQuads);
    engine::GLStateCache::bindTexture2D(m_texture ? m_texture->getName() : 0);
    engine::GLStateCache::enableServerState(m_glFlags);
    qkUseProgram(m_shaderInterface, m_program ? m_program : m_defaultProgram);
    // With blending off, a fixed pair of factors replaces the chosen ones. An opaque pixel then
    // covers what is behind it, as the destination is multiplied by 1 - 1 = 0.
    if (m_blendingOff)
        engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    else
        engine::GLStateCache::blendFunc(GLenum(m_blendSrc), GLenum(m_blendDst));
    m_currentBuffer->drawNumberOfQuads(unsigned(m_pendingQuads), 0);
    m_pendingQuads = 0;
    // Goes together with resetting m_pendingQuads: the next quads start at slot 0, and addQuads
    // would refuse them if the old total still stood.
    m_currentBuffer->removeAllQuads();
    // With two buffers the index runs 0, 1, 0, so new quads do not go into the buffer just drawn.
    // With a single buffer it stays 0.
    m_bufferIndex = (m_bufferIndex + 1) % int(m_buffers.size());
    m_currentBuffer = m_buffers[size_t(m_bufferIndex)];
    // The next buffer draws the quads of the texture in force.
    m_currentBuffer->setTexture(m_texture);
}

void qkSprite2DBatch::setBlendFunction(int src, int dst) {
    renderMesh();
    m_blendSrc = src;
    m_blendDst = dst;
}

void qkSprite2DBatch::enableBlending() {
    renderMesh();
    m_blendingOff = false;
}

void qkSprite2DBatch::disableBlending() {
    renderMesh();
    m_blendingOff = true;
}

void qkSprite2DBatch::disableDepth() {
    renderMesh();
    // While idle only the flag changes, and begin acts on it. The check of the flag keeps a second
    // call from saving the mask that the batch itself switched off.
    if (m_isDrawing && !m_depthWritesOff) stopDepthWrites();
    m_depthWritesOff = true;
}

void qkSprite2DBatch::enableDepth() {
    renderMesh();
    // Puts back the saved mask, which need not be GL_TRUE. With the flag cleared, end leaves the
    // depth mask alone.
    if (m_isDrawing && m_depthWritesOff) glDepthMask(m_savedDepthMask ? GL_TRUE : GL_FALSE);
    m_depthWritesOff = false;
}

void qkSprite2DBatch::switchTexture(engine::Texture2D* texture) {
    renderMesh();
    engine::assignRetained(m_texture, texture);
    // Needed even after a flush, because renderMesh gave the next buffer the old texture.
    m_currentBuffer->setTexture(texture);
}

void qkSprite2DBatch::switchProgram(engine::GLProgram* program) {
    renderMesh();
    // Null is allowed here and brings the default program back into use.
    engine::assignRetained(m_program, program);
}

void qkSprite2DBatch::switchProgramInterface(qkShaderInterface* effect) {
    renderMesh();
    engine::assignRetained(m_shaderInterface, effect);
}

void qkSprite2DBatch::draw(engine::Texture2D* texture, const engine::V3F_C4B_T2F_Quad* quads, int count,
                           engine::GLProgram* program, qkShaderInterface* effect, const engine::BlendFunc* blend) {
    if (!m_isDrawing) return;
    // The state changes come before the quads are stored. If several differ at once, the first one
    // flushes and the rest find nothing waiting, so together they cost one draw call at most. They
    // also take effect when there turn out to be no quads.
    if (blend && (int(blend->src) != m_blendSrc || int(blend->dst) != m_blendDst))
        setBlendFunction(int(blend->src), int(blend->dst));
    if (effect && effect != m_shaderInterface) switchProgramInterface(effect);
    if (program && program != m_program) switchProgram(program);
    if (texture != m_texture) switchTexture(texture);
    if (!quads || count <= 0) return;
    int room = m_capacity - m_pendingQuads;
    if (room == 0) {
        renderMesh();
        room = m_capacity;
    }
    int left = count;
    while (true) {
        // With capacity 100, 90 waiting and 250 new quads, this stores 10, 100, 100 and 40 with a
        // flush between each, and 40 remain waiting. A buffer filled exactly by the last part is
        // not flushed until something else needs it.
        const int n = std::min(room, left);
        m_currentBuffer->addQuads(quads, unsigned(m_pendingQuads), unsigned(n));
        m_pendingQuads += n;
        quads += n;
        left -= n;
        if (left == 0) break;
        renderMesh();
        room = m_capacity;
    }
}

void qkSprite2DBatch::drawSprite(engine::Sprite* sprite) {
    if (!sprite) return;
    const engine::V3F_C4B_T2F_Quad quad = sprite->getQuad();
    const engine::BlendFunc blend = sprite->getBlendFunc();
    // The blend factors, and a program if there is one, stay in force afterwards for draws that
    // pass null.
    draw(sprite->getTexture(), &quad, 1, sprite->getShaderProgram(), nullptr, &blend);
}

void qkSprite2DBatch::drawShaderSprite(qkShaderSprite* sprite) {
    if (!sprite) return;
    const engine::V3F_C4B_T2F_Quad quad = sprite->getQuad();
    const engine::BlendFunc blend = sprite->getBlendFunc();
    draw(sprite->getTexture(), &quad, 1, sprite->getShaderProgram(), sprite->getShaderInterface(), &blend);
}

void qkSprite2DBatch::prepareQuad(engine::Texture2D* texture) {
    // Either branch leaves at least one free slot, since switchTexture flushes as well. addOne
    // relies on this and does not check for itself.
    if (texture != m_texture)
        switchTexture(texture);
    else if (m_pendingQuads >= m_capacity)
        renderMesh();
}

void qkSprite2DBatch::addOne(const engine::V3F_C4B_T2F_Quad& quad) {
    m_currentBuffer->addQuad(quad, unsigned(m_pendingQuads));
    ++m_pendingQuads;
}

void qkSprite2DBatch::draw_texture(engine::Texture2D* texture, float x, float y, float width, float height, float u,
                                   float v, float u2, float v2) {
    if (!m_isDrawing) return;
    prepareQuad(texture);
    engine::V3F_C4B_T2F_Quad quad;
    // Here tl really is the upper left corner, and it takes v2. Program, effect and blend factors
    // stay as they are.
    setVertex(quad.tl, x, y + height, u, v2);
    setVertex(quad.bl, x, y, u, v);
    setVertex(quad.tr, x + width, y + height, u2, v2);
    setVertex(quad.br, x + width, y, u2, v);
    addOne(quad);
}

void qkSprite2DBatch::draw(engine::Texture2D* texture, float x, float y, float width, float height) {
    // V is 1 at the lower edge and 0 at the upper one, which shows the picture upright.
    draw_texture(texture, x, y, width, height, 0.0f, 1.0f, 1.0f, 0.0f);
}

void qkSprite2DBatch::draw(float x, float y, engine::Texture2D* texture) {
    if (!texture) return;
    draw(texture, x, y, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

void qkSprite2DBatch::draw(engine::Texture2D* texture, float x, float y, float width, float height, int srcX, int srcY,
                           int srcWidth, int srcHeight) {
    // The sizes are divisors below, so an empty texture is left out.
    if (!texture || texture->getPixelsWide() == 0 || texture->getPixelsHigh() == 0) return;
    const float w = float(texture->getPixelsWide());
    const float h = float(texture->getPixelsHigh());
    // V grows downwards over the picture: the source's top edge is srcY.
    draw_texture(texture, x, y, width, height, srcX / w, (srcY + srcHeight) / h, (srcX + srcWidth) / w, srcY / h);
}

void qkTransformCorners(float x, float y, float originX, float originY, float width, float height, float scaleX,
                        float scaleY, float rotation, float corners[8]) {
    const float worldX = x + originX;
    const float worldY = y + originY;
    // The box is first expressed relative to the origin, so scale and rotation leave that point in
    // place. At x = 10 with origin 5, width 10 and scale 2, fx and fx2 go from -5 and 5 to -10 and
    // 10; adding worldX = 15 gives 5 and 25.
    float fx = -originX, fy = -originY, fx2 = width - originX, fy2 = height - originY;
    if (scaleX != 1.0f || scaleY != 1.0f) {
        fx *= scaleX;
        fx2 *= scaleX;
        fy *= scaleY;
        fy2 *= scaleY;
    }
    float x1, y1, x2, y2, x3, y3, x4, y4;
    if (rotation == 0.0f) {
        x1 = fx, y1 = fy;
        x2 = fx, y2 = fy2;
        x3 = fx2, y3 = fy2;
        x4 = fx2, y4 = fy;
    } else {
        const float c = qk_cosDeg(rotation);
        const float s = qk_sinDeg(rotation);
        // A positive angle turns counterclockwise with y pointing up: at 90 degrees the corner
        // (-5, -5) moves to (5, -5).
        x1 = c * fx - s * fy, y1 = s * fx + c * fy;
        x2 = c * fx - s * fy2, y2 = s * fx + c * fy2;
        x3 = c * fx2 - s * fy2, y3 = s * fx2 + c * fy2;
        // The box stays a parallelogram, so the fourth corner follows from the other three without
        // more multiplications.
        x4 = x1 + (x3 - x2), y4 = y3 - (y2 - y1);
    }
    corners[0] = x1 + worldX, corners[1] = y1 + worldY;
    corners[2] = x2 + worldX, corners[3] = y2 + worldY;
    corners[4] = x3 + worldX, corners[5] = y3 + worldY;
    corners[6] = x4 + worldX, corners[7] = y4 + worldY;
}

void qkSprite2DBatch::draw_transformed(engine::Texture2D* texture, float u, float v, float u2, float v2, float x,
                                       float y, float originX, float originY, float width, float height, float scaleX,
                                       float scaleY, float rotation) {
    if (!m_isDrawing) return;
    prepareQuad(texture);
    float c[8];
    qkTransformCorners(x, y, originX, originY, width, height, scaleX, scaleY, rotation, c);
    engine::V3F_C4B_T2F_Quad quad;
    // qkTransformCorners goes round the box, so tr takes the last pair and br the third. Here tl
    // is the lower left corner, so v belongs to the upper edge, the reverse of draw_texture.
    setVertex(quad.tl, c[0], c[1], u, v2);
    setVertex(quad.bl, c[2], c[3], u, v);
    setVertex(quad.tr, c[6], c[7], u2, v2);
    setVertex(quad.br, c[4], c[5], u2, v);
    addOne(quad);
}

void qkSprite2DBatch::draw(qkSprite2D* sprite) {
    if (!sprite) return;
    const engine::BlendFunc blend{GLenum(sprite->getBlendSrc()), GLenum(sprite->getBlendDst())};
    // getQuad places the corners first if the sprite is dirty. A null program keeps the one in
    // force.
    draw(sprite->getTexture(), &sprite->getQuad(), 1, sprite->getProgram(), nullptr, &blend);
}

void qkSprite2DBatch::draw(qkTexture2DRegion* region, float x, float y, float width, float height) {
    if (!region) return;
    // V2 and V are passed in swapped places because draw_texture shows its first V at the lower
    // edge.
    draw_texture(region->getTexture(), x, y, width, height, region->getU(), region->getV2(), region->getU2(),
                 region->getV());
}

void qkSprite2DBatch::draw(qkTexture2DRegion* region, float x, float y, float originX, float originY, float width,
                           float height, float scaleX, float scaleY, float rotation) {
    if (!region) return;
    // V and V2 keep their order here, since draw_transformed already puts its first V at the upper
    // edge.
    draw_transformed(region->getTexture(), region->getU(), region->getV(), region->getU2(), region->getV2(), x, y,
                     originX, originY, width, height, scaleX, scaleY, rotation);
}

}  // namespace qk
