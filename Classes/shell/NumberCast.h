// Floating-point values to integers without undefined behaviour: a plain
// cast of a value outside the target type (or of a NaN) is undefined, and
// fight values, formula results and server times come from outside.
//
// Two forms, each truncating toward zero as a cast does:
// - ClampCast: NaN gives 0; out of range gives the target type's nearest
//   end (infinities too). For values the fight computes with.
// - ZeroCast: NaN and out of range give 0. For counts and scores shown to
//   the player, where an end of the range would read as a real figure.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace kelvo {

namespace numbercast {

// 2 ^ digits of To, the first value past its maximum, exact in From (a
// power of two is exact in every binary floating-point type).
template <typename To, typename From>
constexpr From PastMax() {
    From value = 1;
    for (int i = 0; i < std::numeric_limits<To>::digits; ++i) value *= 2;
    return value;
}

// True when a cast of value to To is defined: value truncated lies in To.
template <typename To, typename From>
bool Fits(From value) {
    static_assert(std::is_floating_point<From>::value, "from a floating-point value");
    static_assert(std::is_integral<To>::value, "to an integer");
    const From past = PastMax<To, From>();
    // trunc is exact: -2^digits - 0.5 truncates into range, and its -1
    // might not be representable in From.
    if (std::is_signed<To>::value) return std::trunc(value) >= -past && value < past;
    return value > From(-1) && value < past;
}

}  // namespace numbercast

template <typename To, typename From>
To ClampCast(From value) {
    if (std::isnan(value)) return 0;
    if (numbercast::Fits<To>(value)) return static_cast<To>(value);
    return value < 0 ? std::numeric_limits<To>::min() : std::numeric_limits<To>::max();
}

template <typename To, typename From>
To ZeroCast(From value) {
    return numbercast::Fits<To>(value) ? static_cast<To>(value) : To(0);
}

}  // namespace kelvo
