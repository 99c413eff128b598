/*
 * Colour arithmetic, packing and RGB/HSL conversion, written so that the wider operations rest on
 * a few small ones. The compound operators of qkColor write through the four-float set, which
 * leaves results outside 0..1 as they are, and add, sub and mul run the same operators and then
 * clamp. Both packing functions reduce their inputs to bytes and meet in packWord, while the
 * one-float constructor goes the other way. In qkColorHSL the arithmetic goes through eachField,
 * fromRGB fills h, s and l, and toRGB builds each channel with toRGBCheck.
 */
#include "math/qkColor.h"

#include <cstdint>

#include "math/qkMath.h"

namespace qk {

// Constant-initialised, so they are ready before any static constructor runs.
const qkColor qkColor::COLOR_CLEAR(0.0f, 0.0f, 0.0f, 0.0f);
const qkColor qkColor::COLOR_WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const qkColor qkColor::COLOR_BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const qkColor qkColor::COLOR_RED(1.0f, 0.0f, 0.0f, 1.0f);
const qkColor qkColor::COLOR_GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const qkColor qkColor::COLOR_BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const qkColor qkColor::COLOR_LIGHT_GRAY(0.75f, 0.75f, 0.75f, 1.0f);
const qkColor qkColor::COLOR_GRAY(0.5f, 0.5f, 0.5f, 1.0f);
const qkColor qkColor::COLOR_DARK_GRAY(0.25f, 0.25f, 0.25f, 1.0f);
const qkColor qkColor::COLOR_PINK(1.0f, 0.68f, 0.68f, 1.0f);
const qkColor qkColor::COLOR_ORANGE(1.0f, 0.78f, 0.0f, 1.0f);
const qkColor qkColor::COLOR_YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const qkColor qkColor::COLOR_MAGENTA(1.0f, 0.0f, 1.0f, 1.0f);
const qkColor qkColor::COLOR_CYAN(0.0f, 1.0f, 1.0f, 1.0f);
const qkColor qkColor::COLOR_PURPLE(0.6f, 0.2f, 0.8f, 1.0f);

namespace {

// Bit 24 is the lowest bit of alpha, so packing costs alpha one step: opaque white 0xFFFFFFFF
// becomes 0xFEFFFFFF and unpacks with alpha 254/255. With that bit clear the exponent can't be all
// ones, which rules out infinity as well as NaN.
constexpr uint32_t kPackMask = 0xFEFFFFFFu;

// 0..1 to 0..255 by truncation; out-of-range channels and NaN are clamped first.
inline uint32_t channelByte(float c) {
    // The negated test is what catches NaN: every comparison with NaN is false, so c <= 0.0f would
    // let it through to the cast, which is undefined for NaN.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    // c is strictly between 0 and 1 here, so 0.5 gives 127.5 and is cut to 127.
    return static_cast<uint32_t>(c * 255.0f);
}

inline uint32_t clampByte(int v) { return static_cast<uint32_t>(qk_clampi(v, 0, 255)); }

// The shifts are done on unsigned values because an alpha of 128 or more reaches the top bit,
// which would be the sign bit of an int. Each argument must already fit in 8 bits, or it would be
// OR-ed into the next channel.
inline float packWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return qk_intBitsToFloat(static_cast<int>((r | (g << 8) | (b << 16) | (a << 24)) & kPackMask));
}

}  // namespace

// ---- qkColor ---------------------------------------------------------------

qkColor::qkColor(float packed) {
    // Works on the bit pattern, not the numeric value, of the float. The unsigned type makes bits
    // >> 24 bring in zeros, so alpha stays within 0..255 even when the top bit is set.
    const uint32_t bits = static_cast<uint32_t>(qk_floatToRawIntBits(packed));
    r = static_cast<float>(bits & 0xFF) / 255.0f;
    g = static_cast<float>((bits >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>((bits >> 16) & 0xFF) / 255.0f;
    a = static_cast<float>(bits >> 24) / 255.0f;
}

qkColor& qkColor::set(float red, float green, float blue, float alpha) {
    r = red;
    g = green;
    b = blue;
    a = alpha;
    return *this;
}

// Unlike the four-float overload this one clamps, so a colour holding 1.3 in a channel is stored
// with 1. Use plain assignment to keep values outside 0..1.
qkColor& qkColor::set(const qkColor& color) {
    *this = color;
    return clamp();
}

// The arguments are computed before set writes a channel, so c may be this same colour, as in x -=
// x. The scalar forms below scale alpha together with r, g and b.
qkColor& qkColor::operator+=(const qkColor& c) { return set(r + c.r, g + c.g, b + c.b, a + c.a); }
qkColor& qkColor::operator-=(const qkColor& c) { return set(r - c.r, g - c.g, b - c.b, a - c.a); }
qkColor& qkColor::operator*=(const qkColor& c) { return set(r * c.r, g * c.g, b * c.b, a * c.a); }
qkColor& qkColor::operator/=(const qkColor& c) { return set(r / c.r, g / c.g, b / c.b, a / c.a); }
qkColor& qkColor::operator*=(float s) { return set(r * s, g * s, b * s, a * s); }
qkColor& qkColor::operator/=(float s) { return set(r / s, g / s, b / s, a / s); }

// The clamp comes after the whole operation, so 0.8 + 0.5 gives 1.3 and ends as 1.
qkColor& qkColor::add(const qkColor& c) { return (*this += c).clamp(); }
qkColor& qkColor::sub(const qkColor& c) { return (*this -= c).clamp(); }
qkColor& qkColor::mul(const qkColor& c) { return (*this *= c).clamp(); }
qkColor& qkColor::mul(float s) { return (*this *= s).clamp(); }

qkColor& qkColor::clamp() {
    float* channels[] = {&r, &g, &b, &a};
    for (float* c : channels) *c = qk_clampf(*c, 0.0f, 1.0f);
    return *this;
}

bool qkColor::equals(const qkColor& c) const {
    return qk_comparef(r, c.r) == 0 && qk_comparef(g, c.g) == 0 && qk_comparef(b, c.b) == 0 && qk_comparef(a, c.a) == 0;
}

int qkColor::hashCode() const {
    // The hash is accumulated in unsigned arithmetic, where overflow wraps; the same sums in int
    // would be undefined on overflow. The multiplier makes the order of the channels count.
    uint32_t h = static_cast<uint32_t>(qk_floatToIntBits(r));
    h = h * 31u + static_cast<uint32_t>(qk_floatToIntBits(g));
    h = h * 31u + static_cast<uint32_t>(qk_floatToIntBits(b));
    h = h * 31u + static_cast<uint32_t>(qk_floatToIntBits(a));
    return static_cast<int>(h);
}

float qkColor::toFloatBits() const { return toFloatBitsF(r, g, b, a); }

// Takes channels on the 0..255 scale, so 300 packs as 255 and -5 as 0; toFloatBitsF takes them on
// the 0..1 scale.
float qkColor::toFloatBitsI(int red, int green, int blue, int alpha) {
    return packWord(clampByte(red), clampByte(green), clampByte(blue), clampByte(alpha));
}

float qkColor::toFloatBitsF(float red, float green, float blue, float alpha) {
    return packWord(channelByte(red), channelByte(green), channelByte(blue), channelByte(alpha));
}

// The operator works on a temporary copy of a, and the result is copied out before that temporary
// dies. Results are not clamped.
qkColor operator+(const qkColor& a, const qkColor& b) { return qkColor(a) += b; }
qkColor operator-(const qkColor& a, const qkColor& b) { return qkColor(a) -= b; }
qkColor operator*(const qkColor& a, const qkColor& b) { return qkColor(a) *= b; }
qkColor operator/(const qkColor& a, const qkColor& b) { return qkColor(a) /= b; }
qkColor operator*(const qkColor& a, float s) { return qkColor(a) *= s; }
qkColor operator/(const qkColor& a, float s) { return qkColor(a) /= s; }

// ---- qkColorHSL --------------------------------------------------------------

namespace {

// Each field is read and written before the next one is touched, so x and y may be the same
// object.
template <typename Op>
qkColorHSL& eachField(qkColorHSL& x, const qkColorHSL& y, Op op) {
    x.h = op(x.h, y.h);
    x.s = op(x.s, y.s);
    x.l = op(x.l, y.l);
    x.contrast = op(x.contrast, y.contrast);
    x.alpha = op(x.alpha, y.alpha);
    return x;
}

// Equal values in all five fields let the scalar operators reuse the field-by-field ones. Scaling
// therefore changes hue, contrast and alpha too.
inline qkColorHSL uniform(float f) { return qkColorHSL(f, f, f, f, f); }

}  // namespace

qkColorHSL& qkColorHSL::operator+=(const qkColorHSL& c) {
    return eachField(*this, c, [](float x, float y) { return x + y; });
}
qkColorHSL& qkColorHSL::operator-=(const qkColorHSL& c) {
    return eachField(*this, c, [](float x, float y) { return x - y; });
}
qkColorHSL& qkColorHSL::operator*=(const qkColorHSL& c) {
    return eachField(*this, c, [](float x, float y) { return x * y; });
}
qkColorHSL& qkColorHSL::operator/=(const qkColorHSL& c) {
    return eachField(*this, c, [](float x, float y) { return x / y; });
}
qkColorHSL& qkColorHSL::operator*=(float f) { return *this *= uniform(f); }
qkColorHSL& qkColorHSL::operator/=(float f) { return *this /= uniform(f); }

// Differs from qkColor::equals at the edges: 0 equals -0 here, and an object with a NaN field is
// not equal even to itself.
bool qkColorHSL::operator==(const qkColorHSL& c) const {
    return h == c.h && s == c.s && l == c.l && contrast == c.contrast && alpha == c.alpha;
}

// One wrap is enough for hues of 0..360, where toRGB passes t between -1/3 and 4/3. Over the
// circle the channel rises from p to q in the first sixth, stays at q up to one half, falls back
// to p by two thirds and stays there. At t = 1/12 it is halfway between p and q.
float qkColorHSL::toRGBCheck(float t, float p, float q) {
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * 6.0f * (2.0f / 3.0f - t);
    return p;
}

qkColor qkColorHSL::toRGB() const {
    if (s == 0.0f) return qkColor(l, l, l, 1.0f);
    // q is the highest channel value and p the lowest, with l as their midpoint. For h = 120, s =
    // 1, l = 0.5 this gives q = 1 and p = 0; green is looked up at t = 1/3 and gets q, red and
    // blue get 0.
    const float q = l < 0.5f ? l * (1.0f + s) : (l + s) - l * s;
    const float p = 2.0f * l - q;
    const float t = h / 360.0f;
    return qkColor(toRGBCheck(t + 1.0f / 3.0f, p, q), toRGBCheck(t, p, q), toRGBCheck(t - 1.0f / 3.0f, p, q), 1.0f);
}

qkColorHSL& qkColorHSL::fromRGB(const qkColor& color) {
    const float max = qk_maxf(color.r, qk_maxf(color.g, color.b));
    const float min = qk_minf(color.r, qk_minf(color.g, color.b));
    const float range = max - min;
    // Greys are handled first because range is 0 for them and the hue formulas divide by it.
    // Otherwise the largest channel picks the base angle, red winning ties. For (1, 0, 0.5) the
    // red case gives -30, and the added 360 makes it 330.
    if (min == max)
        h = 0.0f;
    else if (color.r == max)
        h = (color.g - color.b) * 60.0f / range + (color.g < color.b ? 360.0f : 0.0f);
    else if (color.g == max)
        h = (color.b - color.r) * 60.0f / range + 120.0f;
    else
        h = (color.r - color.g) * 60.0f / range + 240.0f;
    l = (min + max) * 0.5f;
    // Greys and zero lightness get no saturation, which also keeps l from being a zero divisor.
    // With channels in 0..1, l reaches 1 only for white, already caught here, so 1 - l below is
    // not zero. For (1, 0.5, 0.5), l is 0.75 and s is 0.25 / 0.25 = 1.
    if (l == 0.0f || max == min)
        s = 0.0f;
    else if (l > 0.0f && l <= 0.5f)
        s = range * 0.5f / l;
    else
        s = range * 0.5f / (1.0f - l);
    return *this;
}

qkColorHSL operator+(const qkColorHSL& a, const qkColorHSL& b) { return qkColorHSL(a) += b; }
qkColorHSL operator-(const qkColorHSL& a, const qkColorHSL& b) { return qkColorHSL(a) -= b; }
qkColorHSL operator*(const qkColorHSL& a, const qkColorHSL& b) { return qkColorHSL(a) *= b; }
qkColorHSL operator/(const qkColorHSL& a, const qkColorHSL& b) { return qkColorHSL(a) /= b; }
qkColorHSL operator*(const qkColorHSL& a, float f) { return qkColorHSL(a) *= f; }
qkColorHSL operator/(const qkColorHSL& a, float f) { return qkColorHSL(a) /= f; }

}  // namespace qk
