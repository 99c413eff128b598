/*
 * Does the arithmetic for points, rectangles and affine transforms, and parses their text forms.
 * Transforms treat a point as a row vector, so in a concatenation the left one acts first;
 * translate, scale and rotate put the new step ahead of the existing transform. The parsers share
 * one cursor that small helpers move forward, and each gives up at the first helper that fails.
 */
#include "engine/base/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Macros.h"

namespace engine {

float Point::getLength() const { return std::sqrt(x * x + y * y); }

bool Rect::containsPoint(const Point& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Tests for a gap on either axis. Spans 0..10 and 10..15 in x count as apart, because 10 <=
    // 10, although containsPoint accepts x = 10 for both.
    return !(getMaxX() <= r.getMinX() || r.getMaxX() <= getMinX() || getMaxY() <= r.getMinY() ||
             r.getMaxY() <= getMinY());
}

AffineTransform affineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    AffineTransform t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.d = d;
    t.tx = tx;
    t.ty = ty;
    return t;
}

AffineTransform affineTransformIdentity() { return AffineTransform(); }

Point pointApplyAffineTransform(const Point& p, const AffineTransform& t) {
    return Point(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

// Leaves out tx and ty, as a size has no position. A mirroring transform gives a negative extent:
// a = -1 turns width 5 into -5.
Size sizeApplyAffineTransform(const Size& s, const AffineTransform& t) {
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

// All four corners are needed because rotation or skew can make any of them the extreme. A quarter
// turn (a=0, b=1, c=-1, d=0) takes the rectangle (0,0,2,1) to (-1,0,1,2).
Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t) {
    const Point corners[4] = {
        pointApplyAffineTransform(Point(r.getMinX(), r.getMinY()), t),
        pointApplyAffineTransform(Point(r.getMaxX(), r.getMinY()), t),
        pointApplyAffineTransform(Point(r.getMinX(), r.getMaxY()), t),
        pointApplyAffineTransform(Point(r.getMaxX(), r.getMaxY()), t),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Order matters: scaling by 2 and then moving by 3 takes x = 1 to 5, while moving first gives tx =
// 3 * 2 = 6 and takes it to 8.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return affineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                               t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                               t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

// The offset passes through a to d before it is added: with a = 2 and t.tx = 5, moving by 3 gives
// 5 + 2 * 3 = 11.
AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    return affineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform affineTransformScale(const AffineTransform& t, float sx, float sy) {
    return affineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// Equals affineTransformConcat of the rotation (c, s, -s, c, 0, 0) with t, so tx and ty stay as
// they are.
AffineTransform affineTransformRotate(const AffineTransform& t, float degrees) {
    const float r = degreesToRadians(degrees);
    const float s = std::sin(r), c = std::cos(r);
    return affineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty);
}

AffineTransform affineTransformInvert(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    // Only an exact zero counts as singular. The caller can't tell this identity from a real
    // inverse without checking the determinant itself.
    if (det == 0.0f) return affineTransformIdentity();
    const float k = 1.0f / det;
    // For a=2, d=4, tx=6 the determinant is 8, giving a=0.5, d=0.25, tx=-3; x = 1 maps to 8 and
    // back to 1.
    return affineTransformMake(k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx),
                               k * (t.b * t.tx - t.a * t.ty));
}

bool affineTransformEqual(const AffineTransform& t1, const AffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

// ---- text forms ----

namespace {

void skipSpaces(const std::string& s, size_t& i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
}

// Steps past c only on a match; on failure i may already have moved over spaces, which is fine
// because the callers stop there.
bool expect(const std::string& s, size_t& i, char c) {
    skipSpaces(s, i);
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
}

bool readNumber(const std::string& s, size_t& i, float& out) {
    skipSpaces(s, i);
    const char* begin = s.c_str() + i;
    char* end = nullptr;
    out = std::strtof(begin, &end);
    // strtof leaves end at begin when it finds no number, which tells a missing number from a real
    // 0.
    if (end == begin) return false;
    i += static_cast<size_t>(end - begin);
    return true;
}

// "{a,b}" starting at i.
bool readPair(const std::string& s, size_t& i, float& a, float& b) {
    return expect(s, i, '{') && readNumber(s, i, a) && expect(s, i, ',') && readNumber(s, i, b) && expect(s, i, '}');
}

bool atEnd(const std::string& s, size_t i) {
    skipSpaces(s, i);
    return i == s.size();
}

}  // namespace

Point pointFromString(const std::string& text) {
    size_t i = 0;
    float x = 0, y = 0;
    // The atEnd test refuses trailing text: "{1,2} " parses, "{1,2}x" does not.
    if (!readPair(text, i, x, y) || !atEnd(text, i)) {
        ENGINE_LOG("pointFromString: bad point text \"%s\"", text.c_str());
        return Point();
    }
    return Point(x, y);
}

Size sizeFromString(const std::string& text) {
    size_t i = 0;
    float w = 0, h = 0;
    if (!readPair(text, i, w, h) || !atEnd(text, i)) {
        ENGINE_LOG("sizeFromString: bad size text \"%s\"", text.c_str());
        return Size();
    }
    return Size(w, h);
}

Rect rectFromString(const std::string& text) {
    size_t i = 0;
    float x = 0, y = 0, w = 0, h = 0;
    if (!expect(text, i, '{') || !readPair(text, i, x, y) || !expect(text, i, ',') || !readPair(text, i, w, h) ||
        !expect(text, i, '}') || !atEnd(text, i)) {
        // Some of the four values may already be filled here, so the zero rectangle is returned in
        // their place.
        ENGINE_LOG("rectFromString: bad rect text \"%s\"", text.c_str());
        return Rect();
    }
    return Rect(x, y, w, h);
}

}  // namespace engine
