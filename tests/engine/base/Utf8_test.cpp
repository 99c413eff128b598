/*
 * Pins the UTF-8 encoder, the stepwise decoder and the helpers for counting, validating and
 * cutting text to tables of exact bytes. The first test sends code points through the encoder and
 * back through the decoder. The second walks malformed text step by step and holds the count and
 * validity check to that same walk. The third cuts a mixed string by characters and by bytes. One
 * rule runs through them: a malformed piece counts as one character.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8, EncodesEveryLengthByteForByteAndRefusesWhatHasNoForm) {
    const struct {
        uint32_t codePoint;
        const char* bytes;  // null: refused
    } rows[] = {
        {0x24, "\x24"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xA2, "\xC2\xA2"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x4E2D, "\xE4\xB8\xAD"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, nullptr},
        {0x1FFFFF, nullptr},
        {0xFFFFFFFF, nullptr},
        {0xD800, nullptr},
        {0xDBFF, nullptr},
        {0xDC00, nullptr},
        {0xDFFF, nullptr},
    };
    for (const auto& r : rows) {
        // The leading x shows that encoding appends rather than overwrites, and that a refused
        // code point such as 0xD800 leaves the string exactly as it was.
        std::string out = "x";
        EXPECT_EQ(r.bytes != nullptr, engine::appendUtf8(out, r.codePoint)) << std::hex << r.codePoint;
        EXPECT_EQ(std::string("x") + (r.bytes ? r.bytes : ""), out) << std::hex << r.codePoint;
        if (!r.bytes) continue;
        const engine::Utf8Step back = engine::nextUtf8(r.bytes);
        EXPECT_TRUE(back.valid) << std::hex << r.codePoint;
        EXPECT_EQ(r.codePoint, back.codePoint);
        // The step must consume what the encoder wrote, for instance 3 bytes for 0x4E2D, or a walk
        // through longer text would lose its place.
        EXPECT_EQ(std::string(r.bytes).size(), back.length);
    }
    // Zero can't be a table row: its byte would end the C string, and the row would compare as
    // empty text.
    std::string nul;
    EXPECT_TRUE(engine::appendUtf8(nul, 0));
    EXPECT_EQ(std::string(1, '\0'), nul);
}

// The steps of a text shown as the label shows them: good characters as
// they are, each malformed piece as one U+FFFD, with the byte count of each.
struct Steps {
    std::string shown;
    std::vector<size_t> lengths;
    bool operator==(const Steps& o) const { return shown == o.shown && lengths == o.lengths; }
};
std::ostream& operator<<(std::ostream& os, const Steps& s) {
    os << '"';
    // Reading the bytes as unsigned keeps 0x80 and above from printing as negative numbers widened
    // to eight hex digits.
    for (unsigned char c : s.shown) os << "\\x" << std::hex << int(c) << std::dec;
    os << "\" lengths";
    for (size_t n : s.lengths) os << ' ' << n;
    return os;
}
Steps stepsOf(std::string_view text) {
    Steps out;
    // The loop relies on a step of at least one byte even for malformed input; a length of zero
    // would never end it.
    while (!text.empty()) {
        const engine::Utf8Step step = engine::nextUtf8(text);
        if (step.valid)
            out.shown.append(text.substr(0, step.length));
        else
            out.shown += "\xEF\xBF\xBD";
        if (!step.valid) {
            EXPECT_EQ(engine::kReplacementCharacter, step.codePoint);
        }
        out.lengths.push_back(step.length);
        text.remove_prefix(step.length);
    }
    return out;
}

// A plain pointer, so the rows wrap the first operand in std::string before joining: two pointers
// can't be added.
constexpr const char* R = "\xEF\xBF\xBD";

// A piece ends where the next byte can no longer continue it. In F0 9F E4 B8 AD the first two
// bytes are a good start, E4 can't follow them, so they become one replacement of length 2 and the
// last three decode as a whole character.
TEST(Utf8, EachMalformedPieceReadsAsOneReplacementAndTheRestSurvives) {
    const struct {
        std::string bytes;
        Steps want;
    } rows[] = {
        {"", {"", {}}},
        {std::string("a\0b", 3), {std::string("a\0b", 3), {1, 1, 1}}},
        // overlong forms: the lead (or its first continuation) already refuses
        {"\xC0\x80", {std::string(R) + R, {1, 1}}},
        {"\xC1\xBF", {std::string(R) + R, {1, 1}}},
        {"\xE0\x80\x80", {std::string(R) + R + R, {1, 1, 1}}},
        {"\xE0\x9F\xBF", {std::string(R) + R + R, {1, 1, 1}}},
        {"\xF0\x80\x80\x80", {std::string(R) + R + R + R, {1, 1, 1, 1}}},
        {"\xF0\x8F\xBF\xBF", {std::string(R) + R + R + R, {1, 1, 1, 1}}},
        {"\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", {"\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", {2, 3, 4}}},
        // surrogates, and the characters on either side of them
        {"\xED\xA0\x80", {std::string(R) + R + R, {1, 1, 1}}},
        {"\xED\xBF\xBF", {std::string(R) + R + R, {1, 1, 1}}},
        {"\xED\x9F\xBF\xEE\x80\x80", {"\xED\x9F\xBF\xEE\x80\x80", {3, 3}}},
        // above U+10FFFF
        {"\xF4\x90\x80\x80", {std::string(R) + R + R + R, {1, 1, 1, 1}}},
        {"\xF5\x80\x80\x80", {std::string(R) + R + R + R, {1, 1, 1, 1}}},
        {"\xF8\x88\x80\x80\x80", {std::string(R) + R + R + R + R, {1, 1, 1, 1, 1}}},
        {"\xFE\xFF", {std::string(R) + R, {1, 1}}},
        {"\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF", {4}}},
        // cut short: the good start is one piece, what follows stays
        {"\xE4\xB8", {R, {2}}},
        {"\xF0\x9F\x98", {R, {3}}},
        {"\xE4\xB8z", {std::string(R) + "z", {2, 1}}},
        {"\xF0\x9F\xE4\xB8\xAD", {std::string(R) + "\xE4\xB8\xAD", {2, 3}}},
        {"\xC3\xC3\xA9", {std::string(R) + "\xC3\xA9", {1, 2}}},
        // stray continuation bytes: one replacement each, not one per run
        {"\x80", {R, {1}}},
        {"a\x80\xBF\x80"
         "b",
         {std::string("a") + R + R + R + "b", {1, 1, 1, 1, 1}}},
        {"\xF0\x9F\x98\x80\x80", {std::string("\xF0\x9F\x98\x80") + R, {4, 1}}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.want, stepsOf(r.bytes)) << testing::PrintToString(r.bytes);
        EXPECT_EQ(r.want.lengths.size(), engine::utf8Length(r.bytes));
        // Text is valid exactly when the walk replaced nothing, so what is shown equals the input.
        // Empty text passes as valid.
        EXPECT_EQ(r.want.shown == r.bytes, engine::isUtf8(r.bytes)) << testing::PrintToString(r.bytes);
    }
    // An empty view still reports length 1, though there is nothing to consume, so a caller must
    // test for the end before stepping, as stepsOf does.
    const engine::Utf8Step none = engine::nextUtf8(std::string_view());
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(1u, none.length);
}

TEST(Utf8, PrefixesAndCutsNeverSplitACharacter) {
    // Pieces start at bytes 0, 1, 4, 5 and 9, and the text ends at 11.
    const std::string text = "a\xE4\xB8\xAD\x80\xF0\x9F\x98\x80\xE4\xB8";  // a, 中, stray, emoji, cut short
    const struct {
        size_t count;
        size_t bytes;
    } prefixes[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 9}, {5, 11}, {6, 11}, {100, 11}};
    // Three characters take 1 + 3 + 1 = 5 bytes; a count past the fifth piece yields the whole 11.
    for (const auto& p : prefixes) EXPECT_EQ(p.bytes, engine::utf8PrefixBytes(text, p.count)) << p.count;
    const struct {
        size_t maxBytes;
        size_t bytes;
    } fits[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 5}, {8, 5}, {9, 9}, {10, 9}, {11, 11}, {50, 11}};
    // A limit of 8 falls inside the emoji, which ends at 9, so the cut goes back to 5. The
    // cut-short tail is kept whole too: 10 gives 9.
    for (const auto& f : fits) EXPECT_EQ(f.bytes, engine::utf8FitBytes(text, f.maxBytes)) << f.maxBytes;
}

}  // namespace
