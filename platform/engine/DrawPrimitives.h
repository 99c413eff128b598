// Immediate-mode drawing in the current model-view space, through the
// "ShaderPosition_uColor" program: points, lines, polygons and solid rectangles
// in one remembered colour; and the scissor box in points.
#pragma once

#include "GLTypes.h"

namespace engine {

// Drawing colour and point size, kept until changed.
void drawColor4F(float r, float g, float b, float a);
void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void pointSize(float size);

void drawPoint(const Vertex2F& point);
void drawPoints(const Vertex2F* points, unsigned count);
void drawLine(const Vertex2F& origin, const Vertex2F& destination);
void drawRect(const Vertex2F& origin, const Vertex2F& destination);
// An outline (closed joins the last point to the first).
void drawPoly(const Vertex2F* points, unsigned count, bool closed);
// A filled convex polygon in the given colour (the remembered colour stays).
void drawSolidPoly(const Vertex2F* points, unsigned count, const Color4Fv& color);
void drawSolidRect(const Vertex2F& origin, const Vertex2F& destination, const Color4Fv& color);
// Forgets the cached program (after a context loss it is looked up again).
void resetDrawPrimitives();

// The view's mapping from points to framebuffer pixels: pixel = point * scale + offset.
void setScissorViewTransform(float scaleX, float scaleY, float offsetX, float offsetY);
// Enables the scissor test on a box given in points.
void setScissorInPoints(float x, float y, float width, float height);
void disableScissor();
bool isScissorEnabled();
// The current scissor box converted back to points (for nesting clips).
void getScissorRect(float* x, float* y, float* width, float* height);

} // namespace engine
