#include "engine/base/Utf8.h"

namespace engine {

bool appendUtf8(std::string& out, uint32_t cp) {
    if (cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
}

namespace {

// Bytes of the sequence a first byte starts; 0 for a byte that starts none
// (continuation bytes, the overlong leads C0 and C1, and F5..FF, which could
// only start values above U+10FFFF).
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Whether b may stand at position index (1..3) of the sequence led by lead.
// The second byte's narrower ranges refuse overlong forms (E0, F0),
// surrogates (ED) and values above U+10FFFF (F4) as early as they show.
bool continuationFits(unsigned char lead, size_t index, unsigned char b) {
    if (b < 0x80 || b > 0xBF) return false;
    if (index != 1) return true;
    switch (lead) {
    case 0xE0: return b >= 0xA0;
    case 0xED: return b <= 0x9F;
    case 0xF0: return b >= 0x90;
    case 0xF4: return b <= 0x8F;
    default: return true;
    }
}

}  // namespace

Utf8Step nextUtf8(std::string_view text) {
    if (text.empty()) return {kReplacementCharacter, 1, false};
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = sequenceLength(lead);
    if (length == 1) return {lead, 1, true};
    if (length == 0) return {kReplacementCharacter, 1, false};
    uint32_t cp = lead & (0x7F >> length);
    size_t good = 1;
    while (good < length && good < text.size()) {
        const auto b = static_cast<unsigned char>(text[good]);
        if (!continuationFits(lead, good, b)) break;
        cp = (cp << 6) | (b & 0x3F);
        ++good;
    }
    if (good < length) return {kReplacementCharacter, good, false};
    return {cp, length, true};
}

bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {  // most reply text is ASCII
            ++i;
            continue;
        }
        const Utf8Step step = nextUtf8(text.substr(i));
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

size_t utf8Length(std::string_view text) {
    size_t count = 0;
    for (; !text.empty(); ++count) text.remove_prefix(nextUtf8(text).length);
    return count;
}

size_t utf8PrefixBytes(std::string_view text, size_t count) {
    size_t bytes = 0;
    for (; count > 0 && bytes < text.size(); --count) bytes += nextUtf8(text.substr(bytes)).length;
    return bytes;
}

size_t utf8FitBytes(std::string_view text, size_t maxBytes) {
    size_t bytes = 0;
    while (bytes < text.size()) {
        const size_t next = bytes + nextUtf8(text.substr(bytes)).length;
        if (next > maxBytes) break;
        bytes = next;
    }
    return bytes;
}

}  // namespace engine
