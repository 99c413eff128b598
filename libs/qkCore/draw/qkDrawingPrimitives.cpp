/*
 * Draws arcs, discs and rounded rectangles straight from client memory in one flat colour. g_draw
 * holds the shader program and the colour for all callers; a circle fetches the program through
 * lazyInit when it is not there yet, and draws nothing if the cache has none. The rounded
 * rectangle is put together from quarter discs, which take the remembered colour, and solid
 * rectangles, which get theirs as an argument.
 */
#include "draw/qkDrawingPrimitives.h"

#include <cmath>
#include <new>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/gl/ShaderCache.h"

namespace qk {

namespace {
struct Module {
    engine::GLProgram* program = nullptr;  // retained
    GLint colorLocation = -1;
    qkColor color{1, 1, 1, 1};
    bool initialised = false;
} g_draw;

void lazyInit() {
    if (g_draw.initialised) return;
    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(engine::kShader_Position_uColor);
    // initialised stays false here, so the next circle asks the cache again.
    if (!program) return;
    program->retain();
    g_draw.program = program;
    g_draw.colorLocation = program->getUniformLocationForName("u_color");
    engine::checkGLError(__FILE__, "lazy_init", __LINE__);
    g_draw.initialised = true;
}
}  // namespace

void qkDrawInit() { lazyInit(); }

void qkDrawFree() {
    if (g_draw.program) g_draw.program->release();
    g_draw.program = nullptr;
    g_draw.initialised = false;
}

void qkDrawColor4F(float r, float g, float b, float a) {
    g_draw.color = qkColor(r, g, b, a);
    engine::drawColor4F(r, g, b, a);
}

void qkDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    g_draw.color = qkColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    engine::drawColor4B(r, g, b, a);
}

qkColor qkDrawGetColor() { return g_draw.color; }

void qkPointSize(float size) { engine::pointSize(size); }

void qkDrawCircle(const engine::Point& center, float radius, float angle, float fraction, unsigned segments,
                  bool drawLineToCenter, bool filled, float scaleX, float scaleY) {
    if (segments == 0) return;
    lazyInit();
    if (!g_draw.program) return;
    // Kept between calls (GL thread only): circles are drawn every frame.
    // Every entry is written below.
    static std::vector<GLfloat> points;
    try {
        // segments + 1 arc points plus the centre, two floats each: 20 segments need 22 points, 44
        // floats. The cast comes before the addition so that a huge count cannot wrap.
        points.resize((size_t(segments) + 2) * 2);
    } catch (const std::bad_alloc&) {
        return;
    }
    // Radians per piece: a fraction of 0.25 in 20 segments gives 4.5°, about 0.0785.
    const float step = fraction * 2.0f * float(M_PI) / float(segments);
    const float start = angle / 180.0f * float(M_PI);
    // Filled, the centre comes first and the arc after it; outlined, the
    // arc first and the centre last.
    const size_t arcAt = filled ? 1 : 0;
    const size_t centreAt = filled ? 0 : size_t(segments) + 1;
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = float(i) * step + start;
        points[(arcAt + i) * 2] = center.x + radius * std::cos(a) * scaleX;
        points[(arcAt + i) * 2 + 1] = center.y + radius * std::sin(a) * scaleY;
    }
    points[centreAt * 2] = center.x;
    points[centreAt * 2 + 1] = center.y;

    g_draw.program->use();
    g_draw.program->setUniformsForBuiltins();
    const qkColor& c = g_draw.color;
    g_draw.program->setUniformLocationWith4f(g_draw.colorLocation, c.r, c.g, c.b, c.a);
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_Position);
    // points is client memory; with a buffer bound, GL would read the pointer as an offset into
    // it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points.data());
    if (filled)
        glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(segments + 2));
    else
        glDrawArrays(GL_LINE_STRIP, 0, GLsizei(drawLineToCenter ? segments + 2 : segments + 1));
    engine::Director::getInstance()->incrementDraws(1);
}

void qkDrawCircle(const engine::Point& center, float radius, float angle, float fraction, unsigned segments,
                  bool drawLineToCenter, bool filled) {
    qkDrawCircle(center, radius, angle, fraction, segments, drawLineToCenter, filled, 1.0f, 1.0f);
}

void qkDrawCircleRect(const engine::Point& origin, const engine::Size& size, float r, const qkColor& color) {
    qkDrawColor4F(color.r, color.g, color.b, color.a);
    const engine::Color4F fill(color.r, color.g, color.b, color.a);
    const float x = origin.x, y = origin.y, w = size.width, h = size.height;
    // A quarter disc, 90° counter-clockwise from the given angle: 180 makes the lower left corner,
    // 270 the lower right, 90 the upper left and 0 the upper right.
    auto disc = [r](float cx, float cy, float from) {
        qkDrawCircle(engine::Point(cx, cy), r, from, 0.25f, 20, false, true);
    };
    // With origin (0, 0), size 100 x 50 and r 10 the corner centres are (0, 10), (100, 10), (0,
    // 50) and (100, 50), and the shape covers -10..110 by 0..60. The pieces then meet at their
    // edges without overlapping, so a translucent color is not blended twice.
    disc(x, y + r, 180);
    engine::drawSolidRect(engine::Point(x, y), engine::Point(x + w, y + r), fill);
    disc(x + w, y + r, 270);
    disc(x, y + h, 90);
    engine::drawSolidRect(engine::Point(x, y + h), engine::Point(x + w, y + h + r), fill);
    disc(x + w, y + h, 0);
    engine::drawSolidRect(engine::Point(x - r, y + r), engine::Point(x + w + r, y + h), fill);
}

}  // namespace qk
