// The GL side of the progress timer: the shown part of its sprite.
#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"

namespace engine {

namespace {
// Interleaved vertex for client-side arrays. draw() passes the byte offsets 8 and 12 by hand, so a
// changed member order or type has to be matched there.
struct V2F_C4B_T2F {
    Vertex2F vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Bilinear position and texture coordinate of a unit-square point over the quad.
V2F_C4B_T2F vertexAt(const V3F_C4B_T2F_Quad& q, const Point& p) {
    // Only three corners are read. The fourth is implied as br + tl - bl, which holds for the
    // rectangles Sprite builds, turned texture coordinates included. With bl 10, br 110 and p.x
    // 0.25, the result at p.y 0 is 35.
    auto mix = [&](float bl, float br, float tl) { return bl + (br - bl) * p.x + (tl - bl) * p.y; };
    V2F_C4B_T2F v;
    v.vertices = {mix(q.bl.vertices.x, q.br.vertices.x, q.tl.vertices.x),
                  mix(q.bl.vertices.y, q.br.vertices.y, q.tl.vertices.y)};
    v.texCoords = {mix(q.bl.texCoords.u, q.br.texCoords.u, q.tl.texCoords.u),
                   mix(q.bl.texCoords.v, q.br.texCoords.v, q.tl.texCoords.v)};
    // One corner is enough, because Sprite::updateColor writes the same colour to all four.
    v.colors = q.bl.colors;
    return v;
}

// Clockwise angle from "up" of the direction d, in [0, 2π).
float clockwiseAngle(const Point& d) {
    // The arguments are swapped against the usual atan2(y, x), so zero lies on +y and angles grow
    // towards +x. (1, 0) gives π/2; (-1, 0) gives -π/2, which is lifted to 3π/2.
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + 6.2831853f : a;
}
}  // namespace

std::vector<Point> ProgressTimer::shapeInUnitSquare() const {
    std::vector<Point> shape;
    if (m_fPercentage <= 0) return shape;
    if (m_eType == ProgressTimerType::Bar) {
        const Rect r = barRect();
        // Bottom-left, bottom-right, top-left, top-right is the order the triangle strip in draw()
        // needs; walking round the rim instead would fold the bar.
        shape = {Point(r.getMinX(), r.getMinY()), Point(r.getMaxX(), r.getMinY()), Point(r.getMinX(), r.getMaxY()),
                 Point(r.getMaxX(), r.getMaxY())};
        return shape;
    }
    // Radial: a fan around the midpoint from 12 o'clock, clockwise (mirrored when reversed).
    const float sign = m_bReverseDirection ? -1.0f : 1.0f;
    const Point m = m_tMidpoint;
    // At 25 % and midpoint (0.5, 0.5) the sweep is about 1.571. The corner (1, 1) at 0.785 is
    // passed, (1, 0) at 2.356 is not, and the fan becomes midpoint, (0.5, 1), (1, 1), (1, 0.5).
    const float sweep = m_fPercentage / 100.0f * 6.2831853f;
    auto mirror = [&](const Point& p) { return Point(m.x + sign * (p.x - m.x), p.y); };
    shape.push_back(m);
    shape.push_back(Point(m.x, 1));
    const Point corners[4] = {Point(1, 1), Point(1, 0), Point(0, 0), Point(0, 1)};  // clockwise from top-right
    for (const Point& c : corners) {
        const Point mc = mirror(c);
        if (clockwiseAngle(Point(sign * (mc.x - m.x), mc.y - m.y)) < sweep) shape.push_back(mc);
    }
    // Where the end ray leaves the square.
    const Point d(sign * std::sin(sweep), std::cos(sweep));
    // The smallest distance to a side the ray faces wins. Components within 1e-6 of zero are
    // skipped, since the ray runs nearly parallel to those sides and the division would blow up.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    shape.push_back(Point(m.x + d.x * t, m.y + d.y * t));
    return shape;
}

void ProgressTimer::draw() {
    // The cast also yields null for a null sprite, so one test covers no sprite, another kind of
    // node and a missing texture.
    auto* sprite = dynamic_cast<Sprite*>(m_pSprite);
    if (!sprite || !sprite->getTexture()) return;
    const std::vector<Point> shape = shapeInUnitSquare();
    if (shape.empty()) return;
    std::vector<V2F_C4B_T2F> vertices;
    vertices.reserve(shape.size());
    for (const Point& p : shape) vertices.push_back(vertexAt(sprite->getQuad(), p));

    GLProgram* program =
        m_pShaderProgram ? m_pShaderProgram : ShaderCache::getInstance()->programForKey(kShader_PositionTextureColor);
    program->use();
    program->setUniformsForBuiltins();
    const BlendFunc blend = sprite->getBlendFunc();
    GLStateCache::blendFunc(blend.src, blend.dst);
    GLStateCache::bindTexture2D(sprite->getTexture()->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    // With no buffer bound, the attribute pointers below are plain memory addresses, so the vector
    // must stay alive and unchanged until glDrawArrays returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const char* base = reinterpret_cast<const char*>(vertices.data());
    constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kStride, base);
    // GL_TRUE maps the colour bytes 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride, base + 8);
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride, base + 12);
    glDrawArrays(m_eType == ProgressTimerType::Bar ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN, 0, GLsizei(vertices.size()));
    ENGINE_CHECK_GL_ERROR();
    Director::getInstance()->incrementDraws(1);
}

}  // namespace engine
