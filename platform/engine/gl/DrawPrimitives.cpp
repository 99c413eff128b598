/*
 * Draws points, lines, outlines and filled fans from client memory with one flat-colour program.
 * The shape functions all end in drawArrays, which has prepare fetch the program, upload the
 * uniforms and set the attribute and blend state, then issues the draw and adds one to the
 * director's count. The remembered colour, the point size, the retained program and its uniform
 * locations sit in g_prim, shared by all of them. The scissor functions stand apart from that path
 * and convert between points and pixels through viewMapping.
 */
#include "engine/gl/DrawPrimitives.h"

#include <vector>

#include "engine/scene/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLView.h"
#include "engine/gl/ShaderCache.h"

namespace engine {

// ---- private helpers ----

namespace {
struct Primitives {
    GLProgram* program = nullptr;  // the shader cache's, retained so a purged cache cannot leave it dangling
    GLuint programName = 0;        // GL name the locations below belong to
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    Color4F color{1, 1, 1, 1};
    float pointSize = 1;
};
Primitives g_prim;

// The mapping is pixel = point * scale + offset, with the offset taken from the viewport's origin.
struct ScissorView {
    float scaleX, scaleY, offsetX, offsetY;
};
ScissorView viewMapping() {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const Rect& port = view->getViewPortRect();
    return {view->getScaleX(), view->getScaleY(), port.origin.x, port.origin.y};
}

// Follows the shader cache: a purged cache or a rebuilt program is picked up
// on the next draw. False when the cache has no such program.
bool prepare(const Color4F& color, const BlendFunc& blend) {
    GLProgram* current = ShaderCache::getInstance()->programForKey(kShader_Position_uColor);
    if (!current) return false;
    if (current != g_prim.program) {
        current->retain();
        if (g_prim.program) g_prim.program->release();
        g_prim.program = current;
        // The locations belong to the old program; 0 forces the lookup below.
        g_prim.programName = 0;
    }
    g_prim.program->use();  // builds a program made before the context existed
    // The same GLProgram object can come back with a new GL name after a rebuild, so comparing
    // pointers is not enough: locations hold only for the name they were read from.
    if (g_prim.programName == 0 || g_prim.programName != g_prim.program->getProgram()) {
        g_prim.colorLocation = g_prim.program->getUniformLocationForName("u_color");
        g_prim.pointSizeLocation = g_prim.program->getUniformLocationForName("u_pointSize");
        g_prim.programName = g_prim.program->getProgram();
    }
    g_prim.program->setUniformsForBuiltins();
    // Passes r, g, b and a as one vec4, so the four floats must lie next to each other in that
    // order.
    g_prim.program->setUniformLocationWith4fv(g_prim.colorLocation, &color.r, 1);
    g_prim.program->setUniformLocationWith1f(g_prim.pointSizeLocation, g_prim.pointSize);
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position);
    GLStateCache::blendFunc(blend.src, blend.dst);
    return true;
}

constexpr BlendFunc kAlphaBlend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

void drawArrays(GLenum mode, const Point* points, unsigned count, const Color4F& color,
                const BlendFunc& blend = kAlphaBlend) {
    // prepare comes last in the test, so an empty draw leaves the GL state untouched.
    if (!points || count == 0 || !prepare(color, blend)) return;
    // With buffer 0 bound, points is read as a client address; with another buffer bound, GL would
    // take it as an offset into that buffer. The data is read during glDrawArrays, so callers may
    // pass local arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Stride 0 means tightly packed, so a Point must be exactly two floats.
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    Director::getInstance()->incrementDraws(1);
}
}  // namespace

// ---- primitives ----

void drawColor4F(float r, float g, float b, float a) { g_prim.color = {r, g, b, a}; }
void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    g_prim.color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
void pointSize(float size) { g_prim.pointSize = size; }

void drawPoint(const Point& point) { drawArrays(GL_POINTS, &point, 1, g_prim.color); }
void drawPoints(const Point* points, unsigned count) { drawArrays(GL_POINTS, points, count, g_prim.color); }
void drawLine(const Point& origin, const Point& destination) {
    const Point v[2] = {origin, destination};
    drawArrays(GL_LINES, v, 2, g_prim.color);
}
void drawRect(const Point& origin, const Point& destination) {
    // The corners go round the edge, as the line loop needs: (0,0) and (10,5) give (0,0), (10,0),
    // (10,5), (0,5).
    const Point v[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPoly(v, 4, true);
}
void drawPoly(const Point* points, unsigned count, bool closed) {
    drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, g_prim.color);
}
void drawSolidPoly(const Point* points, unsigned count, const Color4F& color) {
    drawArrays(GL_TRIANGLE_FAN, points, count, color);
}
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color) {
    const Point v[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(v, 4, color);
}
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color, const BlendFunc& blend) {
    const Point v[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawArrays(GL_TRIANGLE_FAN, v, 4, color, blend);
}
void resetDrawPrimitives() {
    if (g_prim.program) g_prim.program->release();
    g_prim.program = nullptr;
    // The remembered colour and point size survive the reset.
    g_prim.programName = 0;
}

// ---- scissor ----

void setScissorInPoints(float x, float y, float width, float height) {
    const ScissorView v = viewMapping();
    glEnable(GL_SCISSOR_TEST);
    // With scale 2 and offset 10, x = 5 becomes pixel 20 and a width of 30 becomes 60. Sizes take
    // no offset, and the casts drop fractions.
    glScissor(static_cast<GLint>(x * v.scaleX + v.offsetX), static_cast<GLint>(y * v.scaleY + v.offsetY),
              static_cast<GLsizei>(width * v.scaleX), static_cast<GLsizei>(height * v.scaleY));
}

void disableScissor() { glDisable(GL_SCISSOR_TEST); }

bool isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect getScissorRect() {
    const ScissorView v = viewMapping();
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Undoes the mapping: pixel 20 with scale 2 and offset 10 gives 5 again. GL keeps whole
    // pixels, so a box set from fractional values comes back rounded.
    return Rect((box[0] - v.offsetX) / v.scaleX, (box[1] - v.offsetY) / v.scaleY, box[2] / v.scaleX, box[3] / v.scaleY);
}

}  // namespace engine
