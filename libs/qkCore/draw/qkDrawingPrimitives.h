// Immediate-mode primitives of the engine layer: circles and arcs with their
// own x and y scales, outlined or filled, and filled rounded rectangles, in a
// drawing colour this module remembers (shared by every caller). Called from
// inside a node's draw, in its model-view space. GL (main) thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "math/qkColor.h"

namespace qk {

// Takes the engine's "ShaderPosition_uColor" program (retained) once;
// drawing a circle does it on first use.
void qkDrawInit();
// Releases the program; the next circle takes it again (after the shader
// cache was rebuilt, say).
void qkDrawFree();
// Remembers the colour and gives it to the engine's primitives as well.
void qkDrawColor4F(float r, float g, float b, float a);
void qkDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
// The remembered colour.
qkColor qkDrawGetColor();
void qkPointSize(float size);

// An arc of fraction · 360° counter-clockwise from angle (degrees), in
// segments straight pieces. Filled: a fan from the centre. Outlined: a line
// strip, back to the centre when drawLineToCenter. Nothing for fewer than one
// segment.
void qkDrawCircle(const engine::Point& center, float radius, float angle, float fraction, unsigned segments,
                  bool drawLineToCenter, bool filled, float scaleX, float scaleY);
void qkDrawCircle(const engine::Point& center, float radius, float angle, float fraction, unsigned segments,
                  bool drawLineToCenter, bool filled);
// A filled rounded rectangle spanning origin.x - radius .. origin.x + width +
// radius and origin.y .. origin.y + height + radius (four quarter discs of 20
// segments and three rectangles), in color, which becomes the remembered one.
void qkDrawCircleRect(const engine::Point& origin, const engine::Size& size, float radius, const qkColor& color);

}  // namespace qk
