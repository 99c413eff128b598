// Geometry values of the engine: points, sizes, rectangles, 2D affine
// transforms, colours, and the text forms "{x,y}", "{w,h}", "{{x,y},{w,h}}".
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Point() = default;
    constexpr Point(float px, float py) : x(px), y(py) {}
    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
    Point operator-() const { return Point(-x, -y); }
    Point operator*(float s) const { return Point(x * s, y * s); }
    Point operator/(float s) const { return Point(x / s, y / s); }
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    bool operator==(const Point& o) const { return equals(o); }
    bool operator!=(const Point& o) const { return !equals(o); }
    float getLength() const;
    float getDistance(const Point& o) const { return (*this - o).getLength(); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator*(float s) const { return Size(width * s, height * s); }
    Size operator/(float s) const { return Size(width / s, height / s); }
    bool equals(const Size& o) const { return width == o.width && height == o.height; }
    bool operator==(const Size& o) const { return equals(o); }
    bool operator!=(const Size& o) const { return !equals(o); }
};

struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    // Inclusive on all four edges.
    bool containsPoint(const Point& p) const;
    // False when the rectangles only share an edge.
    bool intersectsRect(const Rect& r) const;
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator==(const Rect& o) const { return equals(o); }
};

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;
};

AffineTransform affineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform affineTransformIdentity();
Point pointApplyAffineTransform(const Point& p, const AffineTransform& t);
Size sizeApplyAffineTransform(const Size& s, const AffineTransform& t);
// The smallest upright rectangle holding the four transformed corners.
Rect rectApplyAffineTransform(const Rect& r, const AffineTransform& t);
// t1 applied first, then t2.
AffineTransform affineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
// t with a translation applied before it (in t's input space).
AffineTransform affineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform affineTransformScale(const AffineTransform& t, float sx, float sy);
// Degrees, positive counter-clockwise in the input space.
AffineTransform affineTransformRotate(const AffineTransform& t, float degrees);
// The inverse; a singular transform answers the identity.
AffineTransform affineTransformInvert(const AffineTransform& t);
bool affineTransformEqual(const AffineTransform& t1, const AffineTransform& t2);

// Text forms. A text that does not parse answers the zero value (and logs).
Point pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
};

constexpr Color3B kColorWhite(255, 255, 255);
constexpr Color3B kColorBlack(0, 0, 0);

constexpr float degreesToRadians(float degrees) { return degrees * 0.01745329252f; }
constexpr float radiansToDegrees(float radians) { return radians * 57.29577951f; }

}  // namespace engine
