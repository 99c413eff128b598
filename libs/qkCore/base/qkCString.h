// The engine layer's string. Used by value; copies share one text block and
// an append to a shared block first gives the string a private one (copy on
// write). Because it is a qkObject it can also live in the engine containers
// through the create functions (autoreleased).
//
// States: no block (default, cleared), a block without storage (made from a
// null text), a block with storage. The first two hold no characters and read
// as the empty text. Block counts are plain counters: a string and its copies
// belong to one thread at a time.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "base/qkObject.h"

namespace qk {

// The shared text block: plain heap data, not an engine object.
struct qkCStringBlock {
    int32_t m_nCapacity;    // characters that fit; the storage holds one more byte
    int32_t m_nLength;      // characters in use; the byte after them is 0
    char* m_pData;          // null in a block made from a null text
    uint32_t m_uReference;  // strings sharing the block

    // A block with count 1 holding length bytes of text (a null text: no
    // storage). A failed allocation asserts "malloc failed" and answers a block
    // without storage. Negative lengths count as 0.
    static qkCStringBlock* create(const char* text, int length);
    void retain();
    // Frees the block with the last reference.
    void release();
    // Room for n characters (see the growth rule in the source). False, with the
    // block unchanged, when the allocation fails.
    bool reserve(int n);
};

class qkCString : public qkObject {
public:
    // Layout of a duration text; other values give the empty text.
    enum qkTimeFormat : int {
        TIME_FORMAT_HMS = 0,   // "%02d:%02d:%02d"
        TIME_FORMAT_MS = 1,    // "%02d:%02d", minutes not reduced to hours
        TIME_FORMAT_S = 2,     // "%ds"
        TIME_FORMAT_DHMS = 3,  // "%02d:%02d:%02d:%02d"
    };

    qkCString();
    qkCString(const char* text);
    // Exactly length bytes of text and a 0 after them.
    qkCString(const char* text, int length);
    explicit qkCString(char c);
    explicit qkCString(int value);    // "%d"
    explicit qkCString(float value);  // "%f"
    qkCString(const qkCString& other);
    // Shares other's block; null gives no block.
    explicit qkCString(const qkCString* other);
    qkCString(qkCString&& other) noexcept;
    ~qkCString() override;

    // Autoreleased strings.
    static qkCString* create();
    static qkCString* create(const char* text);
    static qkCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static qkCString* createTimeToCString(uint64_t seconds, qkTimeFormat format);
    static qkCString* createWithJoin(const std::vector<qkCString>& items, const char* separator);

    // Copies text into a new block (text may point into this string).
    qkCString& operator=(const char* text);
    qkCString& operator=(char* text) { return operator=(static_cast<const char*>(text)); }
    void newString(const char* text);
    void newString(const char* text, int length);
    // Shares other's block; self-assignment is harmless.
    qkCString& operator=(const qkCString& other);
    qkCString& operator=(qkCString&& other) noexcept;

    // Replaces the content with the printed text, cut at 10,239 characters.
    // The arguments may refer to this string.
    void format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void initWithFormatAndValist(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    void initWithTime(uint64_t seconds, qkTimeFormat format);
    // The items with separator between them; no items leaves no block.
    void initWithJoin(const std::vector<qkCString>& items, const char* separator);
    void clear();

    // ---- access ----
    // Never null: a shared empty text when there are no characters. Do not write
    // through the char* form (copies may share the text); use operator[].
    const char* c_str() const;
    operator const char*() const { return c_str(); }
    operator char*() { return const_cast<char*>(c_str()); }
    // Asserts "str is nil" and answers 0 without block.
    int size() const;
    bool empty() const { return !m_pBlock || m_pBlock->m_nLength <= 0; }
    // 0 without characters; i must lie within the string otherwise.
    char operator[](int i) const;
    // Writable character; the block is made private first, so copies keep their
    // text. Needs storage (a dummy byte answers otherwise); i within the string.
    char& operator[](int i);
    // The block with its count raised (the caller releases it), or null.
    qkCStringBlock* copy() const;

    // ---- comparison (byte-wise, as strcmp) ----
    // Equal to text (or text is this string's own storage). False without
    // block or storage, and for a null text.
    bool operator==(const char* text) const;
    bool operator==(const qkCString& other) const;
    bool operator!=(const char* text) const { return !operator==(text); }
    bool operator!=(const qkCString& other) const { return !operator==(other); }
    bool camp(const char* text) const { return operator==(text); }
    bool compare(const qkCString& other) const { return operator==(other); }
    // Equality after mapping 'A'..'Z' to lower case.
    bool compareWithNoCase(const qkCString& other) const;
    bool campn(const char* text) const;
    // The argument comes first: s < x holds when x sorts before s; false when x
    // is the own storage or s has no block; true when s has a block without
    // storage. A null x reads as the empty text.
    bool operator<(const char* x) const;
    bool operator<(const qkCString& x) const { return operator<(x.rawData()); }
    // s > x holds when x sorts after s; false when x is the own storage or s
    // has no block or no storage.
    bool operator>(const char* x) const;
    bool operator>(const qkCString& x) const { return operator>(x.rawData()); }

    // ---- appending (copy on write) ----
    // A null text changes nothing; without block the same as assignment.
    // text may point into this string.
    void addString(const char* text);
    void addString(const char* text, int length);
    void addChar(char c);
    // Without block this string shares other's block instead.
    void addCString(const qkCString& other);
    void addCString(const qkCString* other);
    qkCString& operator+=(const char* text) {
        addString(text);
        return *this;
    }
    qkCString& operator+=(char c) {
        addChar(c);
        return *this;
    }
    qkCString& operator+=(const qkCString& other) {
        addCString(other);
        return *this;
    }
    qkCString& operator+=(const qkCString* other) {
        addCString(other);
        return *this;
    }

    // ---- pieces and searches; positions are zero-based byte indexes ----
    // From position from to the end. Empty text for from outside; no block when
    // this string has none.
    qkCString subString(int from) const;
    // from..to, both included, to clamped to the end.
    qkCString subString(int from, int to) const;
    // Without the last n characters.
    qkCString subStringLeft(int n) const;
    // Positions counted from the end (0 = last): from len-1-b to len-1-a.
    qkCString subStringLeft(int a, int b) const;
    // First occurrence starting after position after (-1: from the start); -1 when none.
    int findString(int after, const char* text) const;
    // Last occurrence wholly within the first len-(n+1) characters; -1 when none.
    int rfindString(int n, const char* text) const;
    // Pieces between separators, empty pieces kept; maxCount 0 cuts everywhere,
    // otherwise at most maxCount cuts. A null or empty separator gives one piece.
    std::vector<qkCString> split(const char* separator, unsigned int maxCount = 0) const;
    // Non-overlapping occurrences from the start, inserted text never searched.
    qkCString replace(const char* pattern, const char* with) const;
    // Without leading and trailing ' ' (spaces only).
    qkCString trim() const;
    qkCString makeUpper() const;
    qkCString makeLower() const;

    // ---- path parts; '/' and '\' both separate ----
    qkCString getFileExtNameString() const;  // after the last separator
    qkCString getDirNameString(bool withSeparator) const;
    qkCString getFileNameString() const;  // last component up to its first '.'
    qkCString getFileExtString() const;   // after the last '.'

    // ---- numbers ----
    int toInt() const;        // as atoi
    double toDouble() const;  // as strtod
    float toFloat() const;
    operator int() const { return toInt(); }
    operator float() const { return toFloat(); }
    // Hexadecimal digits from the first one up to the next other character.
    uint32_t toHex() const;

    // A new string sharing this one's block (the caller owns it).
    engine::Object* copyWithZone(engine::Zone* zone) override;

private:
    const char* rawData() const { return m_pBlock ? m_pBlock->m_pData : nullptr; }
    int length() const { return m_pBlock ? m_pBlock->m_nLength : 0; }
    void take(qkCStringBlock* block);
    void append(const char* bytes, int count);
    void makePrivate();

    qkCStringBlock* m_pBlock;
};

// Equality with the text on the left, as the member form.
inline bool operator==(const char* left, const qkCString& right) { return right == left; }
inline bool operator!=(const char* left, const qkCString& right) { return right != left; }

qkCString operator+(const char* left, const qkCString& right);
qkCString operator+(const qkCString& left, const qkCString& right);
qkCString operator+(char left, const qkCString& right);
qkCString operator+(const qkCString& left, const char* right);
qkCString operator+(const qkCString& left, char right);

// In place: drops leading and trailing ' ', moves the rest to the start and
// terminates it. Answers the new length (0 for null).
int trim(char* text);
// Bytes of a zero-terminated UTF-16 text in a double-byte code page: 1 per
// unit up to 127, 2 per unit above. 0 for null.
int qk_utf16_to_gb_len(const uint16_t* text);

}  // namespace qk
