/*
 * Implements a byte string whose copies share one counted heap block, with formatting, searching,
 * path and number helpers built on it. Member functions exchange a string's block through take,
 * which drops the old reference, so the new block must be made or retained before that call. Bytes
 * may be written only while the block's count is 1: append and addChar test for this, and the
 * writable operator[] gets there through makePrivate. Functions that return a string either build
 * a new block or share this one through the copy constructor. Internally rawData and length treat
 * a missing block and a block without storage alike, while size asserts on the first.
 */
#include "base/qkCString.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/base/Macros.h"
#include "base/qkStackAllocator.h"

namespace qk {

namespace {

// Counts the terminating 0 as well. The scratch buffer and the vsnprintf limit both use it, so
// they must change together.
constexpr int kFormatBufferSize = 10240;
// This one byte stands in for the text of every string without storage, so it must stay 0.
char s_emptyText[1] = {0};

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// 'A' (65) becomes 'a' (97); bytes above 127 pass through unchanged, whatever the locale.
char lowerAscii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<char>(u + 32) : c;
}

char upperAscii(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<char>(u - 32) : c;
}

// Case-folded copies of both texts on the scratch stack, compared as strcmp.
bool equalNoCase(const char* a, int lengthA, const char* b) {
    // The copies are needed because a and b may be shared or constant text. Each buffer has one
    // byte more than its length: the first loop writes the 0 itself, the second copies b's own
    // terminator at index lengthB.
    int lengthB = static_cast<int>(std::strlen(b));
    qkScratchBuffer ca(lengthA + 1);
    qkScratchBuffer cb(lengthB + 1);
    for (int i = 0; i <= lengthA; ++i) ca.data()[i] = i < lengthA ? lowerAscii(a[i]) : 0;
    for (int i = 0; i <= lengthB; ++i) cb.data()[i] = lowerAscii(b[i]);
    return std::strcmp(ca.data(), cb.data()) == 0;
}

}  // namespace

// ---- qkCStringBlock ----

qkCStringBlock* qkCStringBlock::create(const char* text, int length) {
    // The block comes from malloc and no constructor runs, so release must give it back with free
    // and not delete.
    auto* block = static_cast<qkCStringBlock*>(std::malloc(sizeof(qkCStringBlock)));
    if (!block) {
        ENGINE_ASSERT(false, "malloc failed");
        return nullptr;
    }
    *block = qkCStringBlock{0, 0, nullptr, 1};
    // A null text ends here with a valid block of count 1, length 0 and no storage, which differs
    // from having no block at all.
    if (!text) return block;
    if (length < 0) length = 0;
    block->m_pData = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!block->m_pData) {
        ENGINE_ASSERT(false, "malloc failed");
        return block;
    }
    // Copies exactly length bytes without looking for a 0, so text must have that many readable
    // bytes and zeros inside it are kept.
    std::memcpy(block->m_pData, text, static_cast<size_t>(length));
    block->m_pData[length] = 0;
    // The capacity equals the length, so a new block has no spare room and the first real append
    // has to grow it.
    block->m_nCapacity = block->m_nLength = length;
    return block;
}

void qkCStringBlock::retain() {
    if (m_uReference == 0) {
        ENGINE_ASSERT(false, "m_uReference must > 0");
        return;
    }
    ++m_uReference;
}

void qkCStringBlock::release() {
    if (m_uReference == 0) {
        ENGINE_ASSERT(false, "m_uReference must > 0");
        return;
    }
    // The storage goes before the block, because m_pData can no longer be read once the block
    // itself is freed.
    if (--m_uReference > 0) return;
    std::free(m_pData);
    std::free(this);
}

// Without storage: exactly n + 1 bytes. With storage: nothing below the
// capacity, otherwise n rounded up to a multiple of 256, so appends grow in steps.
bool qkCStringBlock::reserve(int n) {
    if (!m_pData) {
        m_pData = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
        if (!m_pData) {
            ENGINE_ASSERT(false, "malloc failed");
            return false;
        }
        // Makes the block a proper empty text at once, before the caller copies anything into it.
        m_pData[0] = 0;
        m_nCapacity = n;
        m_nLength = 0;
        return true;
    }
    if (n < m_nCapacity) return true;
    // With capacity 5 a request for 8 gives 256, and a request for 300 gives 555 / 256 * 256 =
    // 512. The terminator's byte is added on top of that.
    int capacity = (n + 255) / 256 * 256;
    // The result goes into a separate pointer because a failed realloc leaves the old storage
    // valid, and the block must still own it.
    char* grown = static_cast<char*>(std::realloc(m_pData, static_cast<size_t>(capacity) + 1));
    if (!grown) {
        ENGINE_ASSERT(false, "realloc failed");
        return false;
    }
    m_pData = grown;
    m_nCapacity = capacity;
    return true;
}

// ---- construction and assignment ----

qkCString::qkCString() : qkObject(false), m_pBlock(nullptr) {}

// A null text still produces a block, one without storage, so size answers 0 here without
// asserting.
qkCString::qkCString(const char* text)
    : qkObject(false), m_pBlock(qkCStringBlock::create(text, text ? static_cast<int>(std::strlen(text)) : 0)) {}

qkCString::qkCString(const char* text, int length) : qkObject(false), m_pBlock(qkCStringBlock::create(text, length)) {}

qkCString::qkCString(char c) : qkObject(false), m_pBlock(qkCStringBlock::create(&c, 1)) {}

// m_pBlock has to be null before format runs, since take releases whatever pointer it finds there.
qkCString::qkCString(int value) : qkObject(false), m_pBlock(nullptr) { format("%d", value); }

qkCString::qkCString(float value) : qkObject(false), m_pBlock(nullptr) { format("%f", static_cast<double>(value)); }

qkCString::qkCString(const qkCString& other) : qkObject(false), m_pBlock(other.copy()) {}

qkCString::qkCString(const qkCString* other) : qkObject(false), m_pBlock(other ? other->copy() : nullptr) {}

qkCString::qkCString(qkCString&& other) noexcept : qkObject(false), m_pBlock(other.m_pBlock) {
    // The reference has moved to the new string; leaving the pointer in other would release it a
    // second time.
    other.m_pBlock = nullptr;
}

qkCString::~qkCString() { take(nullptr); }

qkCString* qkCString::create() {
    auto* s = new qkCString();
    s->autorelease();
    return s;
}

qkCString* qkCString::create(const char* text) {
    auto* s = new qkCString(text);
    s->autorelease();
    return s;
}

qkCString* qkCString::createWithFormat(const char* format, ...) {
    auto* s = new qkCString();
    va_list args;
    va_start(args, format);
    s->initWithFormatAndValist(format, args);
    va_end(args);
    s->autorelease();
    return s;
}

qkCString* qkCString::createTimeToCString(uint64_t seconds, qkTimeFormat format) {
    auto* s = new qkCString();
    s->initWithTime(seconds, format);
    s->autorelease();
    return s;
}

qkCString* qkCString::createWithJoin(const std::vector<qkCString>& items, const char* separator) {
    auto* s = new qkCString();
    s->initWithJoin(items, separator);
    s->autorelease();
    return s;
}

// Takes over the caller's reference to block without raising its count, and gives up the reference
// held so far. Null leaves the string without a block.
void qkCString::take(qkCStringBlock* block) {
    qkCStringBlock* old = m_pBlock;
    m_pBlock = block;
    if (old) old->release();
}

qkCString& qkCString::operator=(const char* text) {
    newString(text);
    return *this;
}

void qkCString::newString(const char* text) { newString(text, text ? static_cast<int>(std::strlen(text)) : 0); }

// The new block is made before the old one goes: text may point into it.
void qkCString::newString(const char* text, int length) { take(qkCStringBlock::create(text, length)); }

qkCString& qkCString::operator=(const qkCString& other) {
    // copy raises the count before take lowers it. In self-assignment the count goes from 1 to 2
    // and back to 1, so the block is never freed in between.
    take(other.copy());
    return *this;
}

qkCString& qkCString::operator=(qkCString&& other) noexcept {
    // Without this test a self-move would release the string's only reference and then clear the
    // pointer, losing the text.
    if (&other != this) {
        take(other.m_pBlock);
        other.m_pBlock = nullptr;
    }
    return *this;
}

void qkCString::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    initWithFormatAndValist(format, args);
    va_end(args);
}

void qkCString::initWithFormatAndValist(const char* format, va_list args) {
    qkScratchBuffer buffer(kFormatBufferSize);
    // The text is printed into scratch memory first, so arguments that point into the current
    // block stay readable until newString replaces it.
    std::vsnprintf(buffer.data(), kFormatBufferSize, format, args);
    newString(buffer.data());
}

void qkCString::initWithTime(uint64_t t, qkTimeFormat format) {
    // Starts as zeros, so a format that matches no case leaves the empty text for newString.
    char text[64] = {0};
    switch (format) {
    case TIME_FORMAT_HMS:
        // 3661 seconds give 01:01:01. Two digits are a minimum width, so 100 hours print as 100.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(t / 3600), static_cast<int>(t % 3600 / 60),
                      static_cast<int>(t % 60));
        break;
    case TIME_FORMAT_MS:
        // Minutes run past 59 here: 3661 seconds give 61:01.
        std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(t / 60), static_cast<int>(t % 60));
        break;
    case TIME_FORMAT_S: std::snprintf(text, sizeof text, "%ds", static_cast<int32_t>(static_cast<uint32_t>(t))); break;
    case TIME_FORMAT_DHMS:
        // 90061 seconds give 01:01:01:01, that is one day, one hour, one minute and one second.
        std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(t / 86400),
                      static_cast<int>(t % 86400 / 3600), static_cast<int>(t % 3600 / 60), static_cast<int>(t % 60));
        break;
    }
    newString(text);
}

void qkCString::initWithJoin(const std::vector<qkCString>& items, const char* separator) {
    // Starting without a block lets the first item be shared instead of copied. The next non-null
    // append finds the count above 1 and moves to a private block, so the item in the vector keeps
    // its text.
    clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) addString(separator);
        addCString(items[i]);
    }
}

void qkCString::clear() { take(nullptr); }

// ---- access ----

const char* qkCString::c_str() const {
    const char* data = rawData();
    return data ? data : s_emptyText;
}

int qkCString::size() const {
    if (!m_pBlock) {
        ENGINE_ASSERT(false, "str is nil");
        return 0;
    }
    return m_pBlock->m_nLength;
}

char qkCString::operator[](int i) const {
    const char* data = rawData();
    return data ? data[i] : 0;
}

char& qkCString::operator[](int i) {
    // Must come before the pointer is read, since it may replace the block. The returned reference
    // lasts only until the storage is replaced, and a copy made while it is held would see writes
    // through it.
    makePrivate();
    char* data = m_pBlock ? m_pBlock->m_pData : nullptr;
    if (!data) {
        static char s_dummy;
        // The byte is shared by all calls, so it is reset to keep an earlier write from showing up
        // in a later read.
        s_dummy = 0;
        return s_dummy;
    }
    return data[i];
}

void qkCString::makePrivate() {
    // A block without storage has no characters to protect, so it stays shared.
    if (m_pBlock && m_pBlock->m_uReference > 1 && m_pBlock->m_pData) take(qkCStringBlock::create(rawData(), length()));
}

qkCStringBlock* qkCString::copy() const {
    if (m_pBlock) m_pBlock->retain();
    return m_pBlock;
}

engine::Object* qkCString::copyWithZone(engine::Zone* zone) {
    // When the zone already carries a qkCString as the copy target, that object is filled and
    // returned; otherwise a new one is made.
    auto* target = zone ? dynamic_cast<qkCString*>(zone->m_pCopyObject) : nullptr;
    if (target) {
        *target = *this;
        return target;
    }
    return new qkCString(*this);
}

// ---- comparison ----

bool qkCString::operator==(const char* text) const {
    const char* data = rawData();
    // A string without storage equals nothing, not even another such string or the empty text; use
    // empty to test for no characters.
    if (!data || !text) return false;
    return text == data || std::strcmp(text, data) == 0;
}

bool qkCString::operator==(const qkCString& other) const { return operator==(other.rawData()); }

bool qkCString::compareWithNoCase(const qkCString& other) const { return campn(other.rawData()); }

bool qkCString::campn(const char* text) const {
    const char* data = rawData();
    if (!data || !text) return false;
    if (text == data) return true;
    // Only this string's length is known here; equalNoCase measures text itself, and the
    // comparison ends at the first 0 in either.
    return equalNoCase(data, length(), text);
}

bool qkCString::operator<(const char* x) const {
    if (!m_pBlock) return false;
    const char* data = rawData();
    if (!data) return true;
    if (x == data) return false;
    // The operands are reversed: a string holding "b" is < "a", because strcmp("a", "b") is
    // negative.
    return std::strcmp(x ? x : "", data) < 0;
}

bool qkCString::operator>(const char* x) const {
    const char* data = rawData();
    if (!data || x == data) return false;
    return std::strcmp(x ? x : "", data) > 0;
}

// ---- appending ----

// Appends count bytes (copy on write); bytes may point into this string.
void qkCString::append(const char* bytes, int count) {
    if (count < 0) count = 0;
    qkCStringBlock* block = m_pBlock;
    int oldLength = block->m_nLength;
    int newLength = oldLength + count;
    if (block->m_uReference == 1) {
        const char* data = block->m_pData;
        bool inside = data && bytes >= data && bytes <= data + block->m_nCapacity;
        // reserve may move the storage, which would leave bytes pointing at freed memory. The
        // position is kept as an offset and turned back into a pointer afterwards, so a string can
        // be appended to itself.
        std::ptrdiff_t offset = inside ? bytes - data : 0;
        if (!block->reserve(newLength)) return;
        if (inside) bytes = block->m_pData + offset;
        // memmove, because a source inside this block may overlap the place being written.
        std::memmove(block->m_pData + oldLength, bytes, static_cast<size_t>(count));
        block->m_pData[newLength] = 0;
        block->m_nLength = newLength;
        return;
    }
    // The block is shared, so the joined text is built in a new one. Starting without storage
    // makes reserve allocate exactly newLength + 1 bytes.
    qkCStringBlock* fresh = qkCStringBlock::create(nullptr, 0);
    if (!fresh) return;
    if (!fresh->reserve(newLength)) {
        fresh->release();
        return;
    }
    // The old block may have no storage when its length is 0, so its pointer is not handed to
    // memcpy then.
    if (oldLength) std::memcpy(fresh->m_pData, block->m_pData, static_cast<size_t>(oldLength));
    if (count) std::memcpy(fresh->m_pData + oldLength, bytes, static_cast<size_t>(count));
    fresh->m_pData[newLength] = 0;
    fresh->m_nLength = newLength;
    // The old block is released only now, after both copies, because bytes may point into it.
    take(fresh);
}

void qkCString::addString(const char* text) {
    if (!text) return;
    addString(text, static_cast<int>(std::strlen(text)));
}

void qkCString::addString(const char* text, int length) {
    if (!text) return;
    if (!m_pBlock)
        newString(text, length);
    else
        append(text, length);
}

void qkCString::addChar(char c) {
    // Line building appends a character at a time: skip the general path while
    // the private block has room.
    qkCStringBlock* b = m_pBlock;
    // The test is strict, like the one in reserve: with capacity 256 the quick path fills up to
    // 255 characters, and the next one goes through append.
    if (b && b->m_uReference == 1 && b->m_pData && b->m_nLength + 1 < b->m_nCapacity) {
        b->m_pData[b->m_nLength++] = c;
        b->m_pData[b->m_nLength] = 0;
        return;
    }
    addString(&c, 1);
}

void qkCString::addCString(const qkCString& other) {
    if (!m_pBlock)
        *this = other;
    else
        append(other.c_str(), other.length());
}

void qkCString::addCString(const qkCString* other) {
    if (other) addCString(*other);
}

qkCString operator+(const char* left, const qkCString& right) {
    qkCString s(left);
    s.addCString(right);
    return s;
}

qkCString operator+(const qkCString& left, const qkCString& right) {
    // Shares left's block at first; the append then builds a separate one, so left is untouched.
    // If left has no block, the result simply shares right's.
    qkCString s(left);
    s.addCString(right);
    return s;
}

qkCString operator+(char left, const qkCString& right) {
    qkCString s(left);
    s.addCString(right);
    return s;
}

qkCString operator+(const qkCString& left, const char* right) {
    qkCString s(left);
    s.addString(right);
    return s;
}

qkCString operator+(const qkCString& left, char right) {
    qkCString s(left);
    s.addChar(right);
    return s;
}

// ---- pieces and searches ----

qkCString qkCString::subString(int from) const {
    if (!m_pBlock) return qkCString();
    int len = length();
    if (from < 0 || from >= len) return qkCString("");
    // "abcde" from 2 gives "cde".
    return qkCString(rawData() + from, len - from);
}

qkCString qkCString::subString(int from, int to) const {
    int len = length();
    if (from < 0 || from >= len || to < from) return qkCString("");
    if (to > len - 1) to = len - 1;
    // Both ends count, hence the + 1: "abcde" from 1 to 3 gives "bcd".
    return qkCString(rawData() + from, to - from + 1);
}

qkCString qkCString::subStringLeft(int n) const {
    int len = length();
    if (n < 0 || n >= len) return qkCString("");
    return qkCString(rawData(), len - n);
}

qkCString qkCString::subStringLeft(int a, int b) const {
    int len = length();
    if (a < 0 || a >= len || b <= a) return qkCString("");
    if (b > len - 1) b = len - 1;
    // In "abcde", a = 0 and b = 2 start at 5 - 1 - 2 = 2 and take 3 characters, "cde".
    return qkCString(rawData() + (len - 1 - b), b - a + 1);
}

int qkCString::findString(int after, const char* text) const {
    int len = length();
    int start = after < -1 ? 0 : after + 1;
    // Leaving on length 0 keeps a null rawData out of the string_view. In "abcabc", searching
    // "abc" after 0 starts at 1 and finds 3.
    if (!text || len == 0 || start > len) return -1;
    size_t at = std::string_view(rawData(), static_cast<size_t>(len)).find(text, static_cast<size_t>(start));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int qkCString::rfindString(int n, const char* text) const {
    int len = length();
    if (n < -1) n = -1;
    if (!text || n + 1 >= len) return -1;
    // Shortening the view makes the whole match fit before the excluded tail. In "abcabc", n = -1
    // finds "abc" at 3, while n = 0 leaves "abcab" and finds it at 0.
    size_t at = std::string_view(rawData(), static_cast<size_t>(len - (n + 1))).rfind(text);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::vector<qkCString> qkCString::split(const char* separator, unsigned int maxCount) const {
    std::vector<qkCString> pieces;
    int len = length();
    const char* data = c_str();
    size_t sepLength = separator ? std::strlen(separator) : 0;
    if (sepLength == 0) {  // would cut forever at the same place
        pieces.emplace_back(data, len);
        return pieces;
    }
    std::string_view text(data, static_cast<size_t>(len));
    size_t start = 0;
    unsigned int cuts = 0;
    for (;;) {
        size_t at = text.find(separator, start, sepLength);
        // The last piece takes everything left, separators included: "a,b,,c" with at most 2 cuts
        // gives "a", "b" and ",c". A text ending in a separator yields a final empty piece.
        if (at == std::string_view::npos || (maxCount != 0 && cuts >= maxCount)) {
            pieces.emplace_back(data + start, static_cast<int>(text.size() - start));
            return pieces;
        }
        pieces.emplace_back(data + start, static_cast<int>(at - start));
        ++cuts;
        start = at + sepLength;
    }
}

qkCString qkCString::replace(const char* pattern, const char* with) const {
    size_t patternLength = pattern ? std::strlen(pattern) : 0;
    // With nothing to search for or in, the result shares this string's block. This also keeps a
    // null rawData out of the view.
    if (patternLength == 0 || length() == 0) return *this;
    std::string_view text(rawData(), static_cast<size_t>(length()));
    qkCString out("");
    size_t start = 0;
    for (size_t at; (at = text.find(pattern, start, patternLength)) != std::string_view::npos;
         start = at + patternLength) {
        out.addString(text.data() + start, static_cast<int>(at - start));
        // addString ignores null, so a null replacement just deletes the pattern. Searching
        // resumes in the source text after the match: "aaa" with "aa" replaced by "b" gives "ba".
        out.addString(with);
    }
    out.addString(text.data() + start, static_cast<int>(text.size() - start));
    return out;
}

qkCString qkCString::trim() const {
    if (!m_pBlock) return qkCString();
    int len = length();
    const char* data = c_str();
    int i = 0;
    while (i < len && data[i] == ' ') ++i;
    int j = len - 1;
    while (j >= i && data[j] == ' ') --j;
    // Nothing to cut, so the block is shared. A text of spaces only has i = len and j = len - 1,
    // and subString turns that into the empty text.
    if (i == 0 && j == len - 1) return *this;
    return subString(i, j);
}

qkCString qkCString::makeUpper() const {
    if (!rawData()) return *this;
    qkCString out(rawData(), length());
    // Writing directly is allowed because out was just built with a block of its own. The loop
    // uses out's length, which is 0 if its storage could not be allocated.
    for (int i = 0; i < out.length(); ++i) out.m_pBlock->m_pData[i] = upperAscii(out.m_pBlock->m_pData[i]);
    return out;
}

qkCString qkCString::makeLower() const {
    if (!rawData()) return *this;
    qkCString out(rawData(), length());
    for (int i = 0; i < out.length(); ++i) out.m_pBlock->m_pData[i] = lowerAscii(out.m_pBlock->m_pData[i]);
    return out;
}

// ---- path parts ----

namespace {
int lastSeparator(const char* data, int len) {
    for (int i = len - 1; i >= 0; --i)
        if (isSeparator(data[i])) return i;
    return -1;
}
}  // namespace

qkCString qkCString::getFileExtNameString() const {
    if (length() == 0) return qkCString("");
    int sep = lastSeparator(rawData(), length());
    // "a/b.txt" gives "b.txt"; without a separator the whole text is the name.
    return sep < 0 ? *this : subString(sep + 1);
}

qkCString qkCString::getDirNameString(bool withSeparator) const {
    if (length() == 0) return qkCString("");
    int sep = lastSeparator(rawData(), length());
    // "a/b.txt" gives "a/" with the separator and "a" without. A text with no separator comes back
    // whole.
    return sep < 0 ? *this : qkCString(rawData(), withSeparator ? sep + 1 : sep);
}

qkCString qkCString::getFileNameString() const {
    int len = length();
    if (len == 0) return qkCString("");
    const char* data = rawData();
    // With no separator, lastSeparator's -1 becomes 0, the start of the text. "a/b.tar.gz" gives
    // "b".
    int start = lastSeparator(data, len) + 1;
    int end = start;
    while (end < len && data[end] != '.') ++end;
    if (start == 0 && end == len) return *this;
    return qkCString(data + start, end - start);
}

qkCString qkCString::getFileExtString() const {
    const char* data = rawData();
    for (int i = length() - 1; i >= 0; --i)
        if (data[i] == '.') return qkCString(data + i + 1, length() - i - 1);
    return qkCString("");
}

// ---- numbers ----

int qkCString::toInt() const { return length() ? std::atoi(c_str()) : 0; }

double qkCString::toDouble() const { return length() ? std::strtod(c_str(), nullptr) : 0.0; }

float qkCString::toFloat() const { return static_cast<float>(toDouble()); }

uint32_t qkCString::toHex() const {
    uint32_t value = 0;
    bool inNumber = false;
    const char* data = c_str();
    for (int i = 0; i < length(); ++i) {
        char c = data[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) {
            // Other characters are skipped until the first digit and end the number after it:
            // "#1F" gives 1 * 16 + 15 = 31, while the x in "0x1F" ends the number at 0.
            if (inNumber) break;
            continue;
        }
        inNumber = true;
        // Unsigned arithmetic wraps, so beyond eight digits only the last eight count.
        value = value * 16u + static_cast<uint32_t>(digit);
    }
    return value;
}

// ---- free helpers ----

int trim(char* text) {
    if (!text) return 0;
    int len = static_cast<int>(std::strlen(text));
    int i = 0;
    while (i < len && text[i] == ' ') ++i;
    // j is one past the last kept character. "  ab " gives i = 2, j = 4 and length 2; a text of
    // spaces only gives i = j and length 0.
    int j = len;
    while (j > i && text[j - 1] == ' ') --j;
    int n = j - i;
    // The two ranges can overlap, so memcpy would not do. The terminator is written after the move
    // because it may land on a byte still to be moved.
    if (i > 0) std::memmove(text, text + i, static_cast<size_t>(n));
    text[n] = 0;
    return n;
}

int qk_utf16_to_gb_len(const uint16_t* text) {
    int n = 0;
    if (text)
        for (; *text; ++text) n += *text > 127 ? 2 : 1;
    return n;
}

}  // namespace qk
