// Immediate-mode drawing in the current model-view space, through the
// "ShaderPosition_uColor" program: points, lines, polygons and solid rectangles
// in one remembered colour; and the scissor box in points.
#pragma once

#include "engine/gl/GLTypes.h"

namespace engine {

// Drawing colour and point size, kept until changed. Main thread only.
void drawColor4F(float r, float g, float b, float a);
void drawColor4B(GLubyte r, GLubyte g, GLubyte b, GLubyte a);
void pointSize(float size);

void drawPoint(const Point& point);
void drawPoints(const Point* points, unsigned count);
void drawLine(const Point& origin, const Point& destination);
void drawRect(const Point& origin, const Point& destination);
// An outline (closed joins the last point to the first).
void drawPoly(const Point* points, unsigned count, bool closed);
// A filled convex polygon in the given colour (the remembered colour stays).
void drawSolidPoly(const Point* points, unsigned count, const Color4F& color);
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color);
// The same with a blend function of its own (the others blend by source alpha).
void drawSolidRect(const Point& origin, const Point& destination, const Color4F& color, const BlendFunc& blend);
// Releases the program the primitives hold (ShaderCache::purge calls it); the
// next draw takes the cache's program again.
void resetDrawPrimitives();

// Enables the scissor test on a box given in points, converted to pixels with
// the view's scale and viewport offset.
void setScissorInPoints(float x, float y, float width, float height);
void disableScissor();
bool isScissorEnabled();
// The current scissor box converted back to points (for nesting clips).
Rect getScissorRect();

}  // namespace engine
