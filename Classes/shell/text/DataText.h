// The one formatter for texts that come from data (the text table and the
// other ini files, which a downloaded pack may replace): printf-style
// conversions are checked against the arguments actually given before
// anything is printed.
//
// Accepted: "%%"; d, i, u, x, X for integers (with h, hh, l, ll); f, F, e,
// E, g, G for floating point (with l); s for texts; flags "-+ #0", a width
// and a precision of at most four digits each. Refused: "%n", "*" widths or
// precisions, any other conversion, a lone trailing "%", and more or fewer
// conversions than arguments or a conversion of another kind than its
// argument. A refused text comes back literally, with one log line.
#pragma once

#include <string>
#include <type_traits>

#include "base/qkCString.h"

struct DataTextArg {
    enum Kind { Integer, Floating, Text };
    Kind kind;
    bool wide;          // 64-bit integer
    bool isUnsigned;    // the integer came from an unsigned type
    long long integer;  // bits of the integer (unsigned values as their pattern)
    double floating;
    const char* text;  // never null

    template <typename T, typename std::enable_if<std::is_integral<T>::value || std::is_enum<T>::value, int>::type = 0>
    DataTextArg(T value)
        : kind(Integer),
          wide(sizeof(T) > 4),
          isUnsigned(std::is_unsigned<T>::value),
          integer(static_cast<long long>(value)),
          floating(0),
          text("") {}
    template <typename T, typename std::enable_if<std::is_floating_point<T>::value, int>::type = 0>
    DataTextArg(T value)
        : kind(Floating), wide(false), isUnsigned(false), integer(0), floating(static_cast<double>(value)), text("") {}
    DataTextArg(const char* value)
        : kind(Text), wide(false), isUnsigned(false), integer(0), floating(0), text(value ? value : "") {}
    DataTextArg(const std::string& value)
        : kind(Text), wide(false), isUnsigned(false), integer(0), floating(0), text(value.c_str()) {}
    DataTextArg(const qk::qkCString& value)
        : kind(Text), wide(false), isUnsigned(false), integer(0), floating(0), text(value.c_str()) {}
};

// The text with its conversions filled from args[0..count), or the text
// itself (logged once) when it does not fit them. A null text gives "".
std::string FormatDataTextArgs(const char* text, const DataTextArg* args, size_t count);

// True when the text's conversions fit the arguments as FormatDataText asks.
bool DataTextFits(const char* text, const DataTextArg* args, size_t count);

template <typename... Args>
std::string FormatDataText(const char* text, const Args&... args) {
    const DataTextArg list[] = {DataTextArg(args)..., DataTextArg(0)};
    return FormatDataTextArgs(text, list, sizeof...(Args));
}
