#include "net/qkJsonReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include <json/reader.h>
// The SAX reader's stack starts as a null pointer and is offset before its
// first allocation (harmless, but undefined): its own functions go unchecked.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/reader.h>
#ifdef __clang__
#pragma clang attribute pop
#endif

#include "net/qkJsonObjects.h"

namespace qk {

namespace {

// ---- input ------------------------------------------------------------------

// A bounded byte range; '\0' past the end, as the SAX reader expects.
struct ByteStream {
    typedef char Ch;
    const char* cur;
    const char* end;
    const char* begin;

    Ch Peek() const { return cur == end ? '\0' : *cur; }
    Ch Take() { return cur == end ? '\0' : *cur++; }
    size_t Tell() const { return static_cast<size_t>(cur - begin); }
    // Writing is for in-place parsing, which is not used.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }
};

}  // namespace
}  // namespace qk

namespace rapidjson {
// The reader may keep a copy of the stream in registers while it scans.
template <>
struct StreamTraits<qk::ByteStream> {
    enum { copyOptimization = 1 };
};
}  // namespace rapidjson

namespace qk {

namespace {

// ---- numbers, as jsoncpp's Reader makes them -------------------------------

// The "C" locale, whatever the process set: a reply's "1.5" never reads as 1.
locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Text with a fraction or exponent, or an integer out of the 64-bit range:
// read by strtod, as jsoncpp's stream extraction does; false when it does not
// read whole or overflows, which that reader refuses.
template <typename Put>
bool realOf(const char* text, size_t length, Put&& put) {
    char small[64];
    std::string large;
    const char* z = text;
    if (length < sizeof small) {
        std::memcpy(small, text, length);
        small[length] = '\0';
        z = small;
    } else {
        large.assign(text, length);
        z = large.c_str();
    }
    char* stop = nullptr;
    locale_t c = cLocale();
    double d = c ? strtod_l(z, &stop, c) : std::strtod(z, &stop);
    if (stop != z + length || std::isinf(d)) return false;
    return put(d);
}

// ---- the tree builder ---------------------------------------------------------

// SAX events into a jsoncpp tree. A container's values wait on a stack until
// it closes, then move into it; objects are made through their key lists'
// shapes. Any refusal (a number jsoncpp would not take, a value past the depth
// limit) stops the parse; the text then goes to jsoncpp's Reader, which decides.
class TreeBuilder {
public:
    // The root, once the parse is done.
    Json::Value& root() { return m_values.front(); }
    // Ready for the next text, read from `in`; the room of the stacks stays.
    void reset(const ByteStream* in = nullptr) {
        m_in = in;
        m_values.clear();
        m_open.clear();
        m_keyBytes.clear();
        m_keys.clear();
        m_shapes.clear();
    }

    bool Null() { return put(); }
    bool Bool(bool b) { return put(b); }
    // Integers up to INT_MAX are signed, larger ones unsigned, as jsoncpp's
    // Reader makes them.
    bool Int(int n) { return put(static_cast<Json::Int64>(n)); }
    bool Uint(unsigned n) {
        return n <= unsigned(Json::Value::maxInt) ? Int(static_cast<int>(n)) : put(Json::UInt64(n));
    }
    bool Int64(int64_t n) { return put(static_cast<Json::Int64>(n)); }
    bool Uint64(uint64_t n) { return put(static_cast<Json::UInt64>(n)); }
    // Reals (and integers past 64 bits) are read again from their text: the
    // SAX reader's own are not always the nearest double, nor always refused
    // when they overflow. The reader scans a copy of the stream and hands it
    // back after this call, so ours still stands at the number.
    bool Double(double) {
        const char* p = m_in->cur;
        const char* q = p;
        while (q < m_in->end && std::strchr("0123456789+-.eE", *q) && *q) ++q;
        return q > p && realOf(p, static_cast<size_t>(q - p), [this](double d) { return put(d); });
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool) { return put(text, text + length); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        m_keys.push_back({m_keyBytes.size(), length});
        m_keyBytes.append(text, length);
        return true;
    }
    bool StartObject() { return open(); }
    bool StartArray() { return open(); }
    bool EndObject(rapidjson::SizeType) {
        Open o = m_open.back();
        m_open.pop_back();
        size_t count = m_values.size() - o.firstValue;
        Json::Value object(Json::objectValue);
        m_shapeKeys.clear();
        for (size_t i = 0; i < count; ++i) {
            const Slice& k = m_keys[o.firstKey + i];
            m_shapeKeys.push_back({m_keyBytes.data() + k.at, k.length});
        }
        Json::Value* values = m_values.data() + o.firstValue;
        if (const std::vector<uint32_t>* order = m_shapes.make(m_shapeKeys.data(), count, object)) {
            // Payloads only: a whole move also moves the (absent) comments.
            size_t i = 0;
            for (auto it = object.begin(), end = object.end(); it != end; ++it) it->swapPayload(values[(*order)[i++]]);
        } else {
            // A repeated key overwrites, as it does in jsoncpp's Reader.
            for (size_t i = 0; i < count; ++i) {
                const qkObjectShapes::Key& k = m_shapeKeys[i];
                object.demand(k.bytes, k.bytes + k.length)->swapPayload(values[i]);
            }
        }
        m_keyBytes.resize(o.firstKey < m_keys.size() ? m_keys[o.firstKey].at : m_keyBytes.size());
        m_keys.resize(o.firstKey);
        return close(o, std::move(object));
    }
    bool EndArray(rapidjson::SizeType) {
        Open o = m_open.back();
        m_open.pop_back();
        Json::Value array(Json::arrayValue);
        if (m_shapes.makeArray(m_values.size() - o.firstValue, array)) {
            size_t i = o.firstValue;
            for (auto it = array.begin(), end = array.end(); it != end; ++it) it->swapPayload(m_values[i++]);
        } else {
            for (size_t i = o.firstValue; i < m_values.size(); ++i) array.append(std::move(m_values[i]));
        }
        return close(o, std::move(array));
    }

private:
    struct Open {
        size_t firstValue;  // in m_values
        size_t firstKey;    // in m_keys
    };
    struct Slice {
        size_t at;
        size_t length;
    };
    const ByteStream* m_in = nullptr;
    std::vector<Json::Value> m_values;  // values of the open containers, then the root
    std::vector<Open> m_open;
    std::string m_keyBytes;  // keys of the open objects, back to back
    std::vector<Slice> m_keys;
    std::vector<qkObjectShapes::Key> m_shapeKeys;
    qkObjectShapes m_shapes;

    // A new value fits under the depth limit (the root is at depth 1).
    bool room() const { return m_open.size() < static_cast<size_t>(kJsonDepthLimit); }
    // Made where it is kept: a jsoncpp value costs calls to move.
    template <typename... Args>
    bool put(Args&&... args) {
        if (!room()) return false;
        m_values.emplace_back(std::forward<Args>(args)...);
        return true;
    }
    bool open() {
        if (!room()) return false;
        m_open.push_back({m_values.size(), m_keys.size()});
        return true;
    }
    // The container takes the place of its first value (a null one stands
    // there for an empty container).
    bool close(const Open& o, Json::Value&& container) {
        if (m_values.size() == o.firstValue) m_values.emplace_back();
        m_values[o.firstValue].swapPayload(container);
        m_values.resize(o.firstValue + 1);
        return true;
    }
};

constexpr unsigned kSaxFlags = rapidjson::kParseStopWhenDoneFlag;

bool onlySpace(const char* p, const char* end) {
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    return true;
}

// The reader and builder of one thread, kept so that their stacks are not
// grown again for every text.
struct Reading {
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>> reader;
    TreeBuilder builder;
};

// Texts up to this size leave the stacks they grew for the next one; a larger
// text's are given back, as the inflater's room is.
constexpr size_t kKeptReadingSize = 64u << 10;

// The fast path: the whole text is one value and nothing but blanks after it.
bool readFast(const char* begin, const char* end, Json::Value& out) {
    thread_local std::unique_ptr<Reading> kept;
    if (!kept) kept.reset(new Reading());
    Reading& r = *kept;
    ByteStream in{begin, end, begin};
    r.builder.reset(&in);
    bool ok = !r.reader.Parse<kSaxFlags>(in, r.builder).IsError() &&
              onlySpace(in.cur, end);  // comments after the root belong to it
    if (ok) out.swap(r.builder.root());
    r.builder.reset();
    if (static_cast<size_t>(end - begin) > kKeptReadingSize) kept.reset();
    return ok;
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

bool readJson(const char* begin, const char* end, Json::Value& out, std::string* why) {
    if (readFast(begin, end, out)) return true;
    Json::Value value;
    Json::Reader reader;
    try {
        if (!reader.parse(begin, end, value, true)) {
            if (why) *why = oneLine(reader.getFormattedErrorMessages());
            return false;
        }
    } catch (const std::exception& e) {  // nested past its depth limit
        if (why) *why = e.what();
        return false;
    }
    out.swap(value);
    return true;
}

}  // namespace qk
