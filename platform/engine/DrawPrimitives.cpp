/*
 * Draws simple shapes straight from the caller's memory and sets a clip box given in points. The
 * shape functions pass their vertices to drawArrays, which has prepare set the program, uniforms
 * and blending before the GL draw. Colour, point size and the cached program live in g_prim, the
 * scissor mapping in g_view; both are plain globals, so calls belong on the thread that holds the
 * GL context. Set the view transform before the scissor box, because it is applied when the box is
 * set.
 */
#include "DrawPrimitives.h"

#include <vector>

#include "GLStateCache.h"
#include "ShaderCache.h"

namespace engine {

// ---- private helpers ----

namespace {
struct Primitives {
    GLProgram* program = nullptr;  // borrowed from the shader cache
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    Color4Fv color{1, 1, 1, 1};
    float pointSize = 1;
};
Primitives g_prim;

struct ScissorView {
    float scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};
ScissorView g_view;

void prepare(const Color4Fv& color) {
    // The program and its uniform locations are looked up together on the first draw, so clearing
    // the program pointer is enough to refresh all three.
    if (!g_prim.program) {
        g_prim.program = ShaderCache::getInstance()->programForKey(kShader_Position_uColor);
        g_prim.colorLocation = g_prim.program->getUniformLocationForName("u_color");
        g_prim.pointSizeLocation = g_prim.program->getUniformLocationForName("u_pointSize");
    }
    // The program must be current before the uniforms are set, as GL writes them to the program in
    // use.
    g_prim.program->use();
    g_prim.program->setUniformsForBuiltins();
    // Four floats are read starting at r, so the members of Color4Fv must stay adjacent in r, g,
    // b, a order.
    g_prim.program->setUniformLocationWith4fv(g_prim.colorLocation, &color.r, 1);
    g_prim.program->setUniformLocationWith1f(g_prim.pointSizeLocation, g_prim.pointSize);
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position);
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void drawArrays(GLenum mode, const Vertex2F* points, unsigned count, const Color4Fv& color) {
    if (!points || count == 0) return;
    prepare(color);
    // With no buffer bound, GL takes points as a memory address; with one bound it would read it
    // as an offset into that buffer. Stride 0 means tightly packed pairs of floats.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    incrementGLDraws(1);
}
} // namespace

// ---- primitives ----

void drawColor4F(float r, float g, float b, float a) { g_prim.color = {r, g, b, a}; }
void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
    g_prim.color = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
void pointSize(float size) { g_prim.pointSize = size; }

void drawPoint(const Vertex2F& point) { drawArrays(GL_POINTS, &point, 1, g_prim.color); }
void drawPoints(const Vertex2F* points, unsigned count) { drawArrays(GL_POINTS, points, count, g_prim.color); }
void drawLine(const Vertex2F& origin, const Vertex2F& destination) {
    const Vertex2F v[2] = {origin, destination};
    drawArrays(GL_LINES, v, 2, g_prim.color);
}
void drawRect(const Vertex2F& origin, const Vertex2F& destination) {
    // The corners go round the edge, so the closed loop has no diagonal: (0,0) to (10,5) gives
    // (0,0), (10,0), (10,5), (0,5).
    const Vertex2F v[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawPoly(v, 4, true);
}
void drawPoly(const Vertex2F* points, unsigned count, bool closed) {
    drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, g_prim.color);
}
void drawSolidPoly(const Vertex2F* points, unsigned count, const Color4Fv& color) {
    // The fan starts at the first point, so four points fill as triangles 0-1-2 and 0-2-3.
    drawArrays(GL_TRIANGLE_FAN, points, count, color);
}
void drawSolidRect(const Vertex2F& origin, const Vertex2F& destination, const Color4Fv& color) {
    const Vertex2F v[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    drawSolidPoly(v, 4, color);
}
void resetDrawPrimitives() { g_prim.program = nullptr; }

// ---- scissor ----

void setScissorViewTransform(float scaleX, float scaleY, float offsetX, float offsetY) {
    g_view = {scaleX, scaleY, offsetX, offsetY};
}

void setScissorInPoints(float x, float y, float width, float height) {
    glEnable(GL_SCISSOR_TEST);
    // With scale 2 and offset 10, x = 5 becomes pixel 20 and a width of 30 becomes 60; sizes take
    // no offset. The casts drop fractions, so 5.3 also lands on pixel 20.
    glScissor(static_cast<GLint>(x * g_view.scaleX + g_view.offsetX),
              static_cast<GLint>(y * g_view.scaleY + g_view.offsetY),
              static_cast<GLsizei>(width * g_view.scaleX), static_cast<GLsizei>(height * g_view.scaleY));
}

void disableScissor() { glDisable(GL_SCISSOR_TEST); }

bool isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Inverts the mapping now in g_view, so pixel 20 with scale 2 and offset 10 reads back as 5. The
// scales must not be zero, and a transform changed since the box was set gives different points.
// Null outputs are skipped.
void getScissorRect(float* x, float* y, float* width, float* height) {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (x) *x = (box[0] - g_view.offsetX) / g_view.scaleX;
    if (y) *y = (box[1] - g_view.offsetY) / g_view.scaleY;
    if (width) *width = box[2] / g_view.scaleX;
    if (height) *height = box[3] / g_view.scaleY;
}

} // namespace engine
