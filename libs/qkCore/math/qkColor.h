// Colour values: qkColor (RGBA floats, packable into one float) and
// qkColorHSL (hue, saturation, lightness plus the HSL shader's contrast and
// alpha). Plain values: no ownership, not shared between threads.
//
// Packed colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31, with
// bit 24 always cleared so the word is never a NaN pattern.
#pragma once

namespace qk {

class qkColor {
public:
    float r;
    float g;
    float b;
    float a;

    constexpr qkColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr qkColor(float red, float green, float blue) : r(red), g(green), b(blue), a(1.0f) {}
    constexpr qkColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Unpacks a packed colour (each byte over 255).
    explicit qkColor(float packed);

    // Sets the four channels, no clamp.
    qkColor& set(float red, float green, float blue, float alpha);
    // Copies color, then clamps.
    qkColor& set(const qkColor& color);

    // Channel by channel, no clamp.
    qkColor& operator+=(const qkColor& c);
    qkColor& operator-=(const qkColor& c);
    qkColor& operator*=(const qkColor& c);
    qkColor& operator/=(const qkColor& c);
    qkColor& operator*=(float s);
    qkColor& operator/=(float s);

    // The compound operations followed by clamp.
    qkColor& add(const qkColor& c);
    qkColor& sub(const qkColor& c);
    qkColor& mul(const qkColor& c);
    qkColor& mul(float s);

    // Channels below 0 become 0, above 1 become 1.
    qkColor& clamp();

    // Total-order equality per channel (0 differs from -0, NaN equals NaN).
    bool equals(const qkColor& c) const;
    int hashCode() const;

    // Packed form; each channel is clamped to 0..1 (NaN as 0) and truncated
    // to 0..255, so an overshooting channel never spills into its neighbour.
    float toFloatBits() const;
    // Packs four bytes; each value is clamped to 0..255 first.
    static float toFloatBitsI(int red, int green, int blue, int alpha);
    static float toFloatBitsF(float red, float green, float blue, float alpha);

    static const qkColor COLOR_CLEAR;
    static const qkColor COLOR_WHITE;
    static const qkColor COLOR_BLACK;
    static const qkColor COLOR_RED;
    static const qkColor COLOR_GREEN;
    static const qkColor COLOR_BLUE;
    static const qkColor COLOR_LIGHT_GRAY;
    static const qkColor COLOR_GRAY;
    static const qkColor COLOR_DARK_GRAY;
    static const qkColor COLOR_PINK;
    static const qkColor COLOR_ORANGE;
    static const qkColor COLOR_YELLOW;
    static const qkColor COLOR_MAGENTA;
    static const qkColor COLOR_CYAN;
    static const qkColor COLOR_PURPLE;
};

// New colours: a copy of the left operand with the compound operation applied.
qkColor operator+(const qkColor& a, const qkColor& b);
qkColor operator-(const qkColor& a, const qkColor& b);
qkColor operator*(const qkColor& a, const qkColor& b);
qkColor operator/(const qkColor& a, const qkColor& b);
qkColor operator*(const qkColor& a, float s);
qkColor operator/(const qkColor& a, float s);

class qkColorHSL {
public:
    float h;         // degrees, nominally 0..360
    float s;         // 0..1
    float l;         // 0..1
    float contrast;  // for the HSL shader
    float alpha;     // opacity 0..1

    constexpr qkColorHSL() : h(0.0f), s(0.0f), l(0.0f), contrast(0.0f), alpha(0.0f) {}
    // Note the order: the fourth argument is the alpha, the fifth the contrast.
    constexpr qkColorHSL(float hue, float saturation, float lightness, float alphaValue, float contrastValue)
        : h(hue), s(saturation), l(lightness), contrast(contrastValue), alpha(alphaValue) {}

    // Field by field over all five fields.
    qkColorHSL& operator+=(const qkColorHSL& c);
    qkColorHSL& operator-=(const qkColorHSL& c);
    qkColorHSL& operator*=(const qkColorHSL& c);
    qkColorHSL& operator/=(const qkColorHSL& c);
    qkColorHSL& operator*=(float f);
    qkColorHSL& operator/=(float f);

    // Plain numeric equality of all five fields.
    bool operator==(const qkColorHSL& c) const;

    // New opaque colour from h, s, l; contrast and alpha are not used.
    qkColor toRGB() const;
    // Sets h, s and l from the colour's r, g, b; contrast, alpha and the
    // colour's alpha are left alone.
    qkColorHSL& fromRGB(const qkColor& color);
    // The hue-to-channel step of toRGB (t is wrapped into 0..1 once).
    static float toRGBCheck(float t, float p, float q);
};

qkColorHSL operator+(const qkColorHSL& a, const qkColorHSL& b);
qkColorHSL operator-(const qkColorHSL& a, const qkColorHSL& b);
qkColorHSL operator*(const qkColorHSL& a, const qkColorHSL& b);
qkColorHSL operator/(const qkColorHSL& a, const qkColorHSL& b);
qkColorHSL operator*(const qkColorHSL& a, float f);
qkColorHSL operator/(const qkColorHSL& a, float f);

}  // namespace qk
