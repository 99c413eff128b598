// UTF-8 encoding shared by the engine stand-in and the platform bridges.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The largest Unicode code point.
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Appends the UTF-8 form of a Unicode scalar value (1 to 4 bytes) and answers
// true. Code points above U+10FFFF and the surrogates U+D800..U+DFFF have no
// UTF-8 form: false, nothing appended.
bool appendUtf8(std::string& out, uint32_t codePoint);

}  // namespace engine
