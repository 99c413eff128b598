// UTF-8 encoding and decoding shared by the engine stand-in, the engine layer,
// the platform bridges and the game: one rule for malformed text everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The largest Unicode code point.
constexpr uint32_t kMaxCodePoint = 0x10FFFF;
// What a malformed piece of text reads as.
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of a Unicode scalar value (1 to 4 bytes) and answers
// true. Code points above U+10FFFF and the surrogates U+D800..U+DFFF have no
// UTF-8 form: false, nothing appended.
bool appendUtf8(std::string& out, uint32_t codePoint);

// One step through UTF-8 text: a whole character, or one malformed piece.
struct Utf8Step {
    uint32_t codePoint;  // kReplacementCharacter for a malformed piece
    size_t length;       // bytes taken: 1 to 4, never 0
    bool valid;
};

// Decodes the front of text (at least one byte; an empty view answers a
// malformed step of length 1, so a caller's loop must stop on the size). A
// malformed piece is the longest start of a well-formed sequence found there,
// or one byte when even the first byte starts none: an overlong form, a
// surrogate, a value above U+10FFFF, a stray continuation byte, a sequence cut
// short. Each piece reads as one U+FFFD and the next step begins right after
// it, so a bad byte never swallows the good text that follows. NUL is U+0000.
Utf8Step nextUtf8(std::string_view text);

// Whether the whole of text is well-formed UTF-8 (NUL included).
bool isUtf8(std::string_view text);

// The number of steps of text: characters, each malformed piece counting one.
size_t utf8Length(std::string_view text);

// The bytes of the first count steps of text (all of it when it has fewer).
size_t utf8PrefixBytes(std::string_view text, size_t count);

// The bytes of the longest run of whole steps from the start that fits in
// maxBytes: a cut there never splits a character.
size_t utf8FitBytes(std::string_view text, size_t maxBytes);

}  // namespace engine
