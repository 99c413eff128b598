/*
 * Turns a jansson object into protobuf bytes and back, walking it by a schema that is itself JSON.
 * Encoding goes from pc_pb_encode through encodeMessage, which looks up each member's description,
 * to encodeValue, which calls encodeMessage again for nested objects; decoding mirrors this with
 * decodeMessage and decodeValue. A small stream struct on the stack carries the position, so no
 * state outlives a call. Failure travels up as false or null until the API function logs it and
 * answers 0. The encoder finds fields by name, the decoder by tag number through the schema's
 * "__tags".
 */
#include "net/qkProtobuf.h"

#include <cmath>
#include <cstring>
#include <string>

#include <jansson.h>

#include "engine/base/Macros.h"
#include "base/qkLogger.h"

namespace qk {

// ---- types -----------------------------------------------------------------

namespace {

// The values are the answers of pb__get_type, which derives them from positions in its name table,
// so both must keep the same order. The numeric kinds have to stay contiguous for isPackedNumeric.
enum PbType { kMessage = 0, kUInt32 = 1, kInt32 = 2, kSInt32 = 3, kFloat = 4, kDouble = 5, kString = 6 };

// Invariant: pos never exceeds max, so max - pos is the free room and cannot wrap.
struct OutStream {
    uint8_t* buf;  // null: count only
    size_t max;
    size_t pos;
};

// buf and left move together: every read advances one and shrinks the other by the same amount.
struct InStream {
    const uint8_t* buf;
    size_t left;
    const char* error;  // first error met
};

bool isPackedNumeric(int kind) { return kind >= kUInt32 && kind <= kDouble; }

// Wire type of a field kind (a PbType).
int wireType(int kind) {
    // The key of a packed numeric field also carries its element's wire type, not 2: a repeated
    // uInt32 with tag 3 gets key 3 << 3 | 0 = 24.
    switch (kind) {
    case kUInt32:
    case kInt32:
    case kSInt32: return 0;
    case kFloat: return 5;
    case kDouble: return 1;
    default: return 2;
    }
}

// ---- output helpers --------------------------------------------------------

bool writeBytes(OutStream& s, const void* data, size_t n) {
    // Compared by subtraction because max may be SIZE_MAX, where pos + n could wrap.
    if (n > s.max - s.pos) return false;
    if (s.buf) std::memcpy(s.buf + s.pos, data, n);
    s.pos += n;
    return true;
}

// Low seven bits go first, with the high bit set on every byte but the last: 300 becomes AC 02.
// Zero still takes one byte, and 64 bits need at most ten, the size of tmp.
bool writeVarint(OutStream& s, uint64_t v) {
    uint8_t tmp[10];
    size_t n = 0;
    do {
        uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        tmp[n++] = b;
    } while (v);
    return writeBytes(s, tmp, n);
}

// A JSON number as a 64-bit integer, toward zero, saturated (NaN gives 0).
int64_t toInt64(double d) {
    if (std::isnan(d)) return 0;
    // The literal rounds up to 2^63, which does not fit int64_t, so equality must saturate too;
    // casting an out-of-range double is undefined.
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Keeps small negative numbers short: 0, -1, 1, -2 map to 0, 1, 2, 3. The shift by 63 gives all
// ones for a negative n and zero otherwise.
uint64_t zigzag(int64_t n) { return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63); }

// A nested type hides a top-level one of the same name. Callers go on with the schema found here,
// so inside a sub-message the "__messages" of the enclosing type are no longer searched.
const json_t* findMessageSchema(const json_t* protos, const json_t* schema, const char* type) {
    const json_t* nested = json_object_get(schema, "__messages");
    const json_t* found = json_is_object(nested) ? json_object_get(nested, type) : nullptr;
    if (!found && protos) {
        std::string top = std::string("message ") + type;
        found = json_object_get(protos, top.c_str());
    }
    return json_is_object(found) ? found : nullptr;
}

bool encodeMessage(OutStream& s, const json_t* protos, const json_t* schema, const json_t* msg, int depth);

// Writes one value of a field whose type is `type` and whose kind (its PbType) is `kind`.
bool encodeValue(OutStream& s, const json_t* protos, const json_t* schema, const char* type, int kind,
                 const json_t* value, int depth) {
    switch (kind) {
    // All numbers pass through double, so integers and reals are both accepted and 2.9 is written
    // as 2; above 2^53 neighbouring integers can merge.
    case kUInt32: return writeVarint(s, static_cast<uint64_t>(toInt64(json_number_value(value))));
    case kInt32:
    case kSInt32: return writeVarint(s, zigzag(toInt64(json_number_value(value))));
    case kFloat: {
        float f = static_cast<float>(json_number_value(value));
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        // Shifting the bits out gives little-endian bytes on any host: 1.0 becomes 00 00 80 3F.
        uint8_t le[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
        return writeBytes(s, le, 4);
    }
    case kDouble: {
        double d = json_number_value(value);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        uint8_t le[8];
        for (int i = 0; i < 8; ++i) le[i] = uint8_t(bits >> (8 * i));
        return writeBytes(s, le, 8);
    }
    case kString: {
        const char* text = json_string_value(value);
        if (!text) return false;
        size_t n = std::strlen(text);
        return writeVarint(s, n) && writeBytes(s, text, n);
    }
    default: {
        if (!json_is_object(value) || depth >= kProtobufMaxDepth) return false;
        const json_t* sub = findMessageSchema(protos, schema, type);
        if (!sub) return false;
        // The length prefix comes before the content and its own size varies, so the sub-message
        // is measured first with a stream that only counts.
        OutStream count{nullptr, SIZE_MAX, 0};
        if (!encodeMessage(count, protos, sub, value, depth + 1)) return false;
        if (!writeVarint(s, count.pos)) return false;
        if (count.pos > s.max - s.pos) return false;
        // Returning here also keeps a counting pass from walking each nested level twice, which
        // would double the work with every level.
        if (!s.buf) {  // counting: the size is all that is needed
            s.pos += count.pos;
            return true;
        }
        // The inner stream's room is exactly the counted size, so a second pass that gives another
        // length fails and cannot leave a wrong prefix behind.
        OutStream inner{s.buf + s.pos, count.pos, 0};
        if (!encodeMessage(inner, protos, sub, value, depth + 1) || inner.pos != count.pos) return false;
        s.pos += inner.pos;
        return true;
    }
    }
}

// Goes through the members of msg, not the fields of the schema, so fields are written in the
// object's iteration order.
bool encodeMessage(OutStream& s, const json_t* protos, const json_t* schema, const json_t* msg, int depth) {
    if (!json_is_object(msg)) return false;
    const char* name;
    json_t* value;
    json_object_foreach(const_cast<json_t*>(msg), name, value) {
        const json_t* field = json_object_get(schema, name);
        if (!json_is_object(field)) return false;
        const char* option = json_string_value(json_object_get(field, "option"));
        const char* type = json_string_value(json_object_get(field, "type"));
        uint64_t tag = static_cast<uint64_t>(json_integer_value(json_object_get(field, "tag")));
        if (!option || !type) return false;
        int kind = pb__get_type(type);
        // The tag sits above the three wire type bits: a string with tag 2 has key 2 << 3 | 2 =
        // 18.
        uint64_t key = (tag << 3) | static_cast<uint64_t>(wireType(kind));
        if (!std::strcmp(option, "required") || !std::strcmp(option, "optional")) {
            if (!writeVarint(s, key) || !encodeValue(s, protos, schema, type, kind, value, depth)) return false;
        } else if (!std::strcmp(option, "repeated") && json_is_array(value)) {
            size_t n = json_array_size(value);
            // One key, the element count, then bare values: [1, 2, 300] as uInt32 with tag 3 gives
            // 18 03 01 02 AC 02. An empty array still writes its key and a zero count.
            if (isPackedNumeric(kind)) {
                if (!writeVarint(s, key) || !writeVarint(s, n)) return false;
                for (size_t i = 0; i < n; ++i)
                    if (!encodeValue(s, protos, schema, type, kind, json_array_get(value, i), depth)) return false;
            } else {
                // Strings and messages repeat the key before each element, so an empty array
                // writes nothing.
                for (size_t i = 0; i < n; ++i)
                    if (!writeVarint(s, key) ||
                        !encodeValue(s, protos, schema, type, kind, json_array_get(value, i), depth))
                        return false;
            }
        }
    }
    return true;
}

// ---- input helpers ---------------------------------------------------------

bool fail(InStream& s, const char* error) {
    // Keeps the first error, which lies nearest the cause, and answers false so that callers can
    // return it directly.
    if (!s.error) s.error = error;
    return false;
}

// Ten groups of seven bits cover 64 bits; a tenth byte that still has its high bit set is an
// overflow.
bool readVarint(InStream& s, uint64_t& out) {
    out = 0;
    for (int i = 0; i < 10; ++i) {
        if (s.left == 0) return fail(s, "end-of-stream");
        uint8_t b = *s.buf++;
        --s.left;
        out |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return fail(s, "varint overflow");
}

bool readFixed(InStream& s, uint8_t* out, size_t n) {
    if (s.left < n) return fail(s, "end-of-stream");
    std::memcpy(out, s.buf, n);
    s.buf += n;
    s.left -= n;
    return true;
}

bool decodeMessage(InStream& s, const json_t* protos, const json_t* schema, json_t* result, int depth);

// Decodes one value of `type` of kind `kind`; answers a new reference or null.
json_t* decodeValue(InStream& s, const json_t* protos, const json_t* schema, const char* type, int kind, int depth) {
    uint64_t n;
    switch (kind) {
    case kUInt32: return readVarint(s, n) ? json_integer(static_cast<json_int_t>(n)) : nullptr;
    case kInt32:
    case kSInt32:
        if (!readVarint(s, n)) return nullptr;
        // Undoes zigzag: ~(n & 1) + 1 is zero for even n and all ones for odd n, so 3 gives 1 ^ ~0
        // = -2.
        return json_integer(static_cast<json_int_t>((n >> 1) ^ (~(n & 1) + 1)));
    case kFloat: {
        uint8_t le[4];
        if (!readFixed(s, le, 4)) return nullptr;
        uint32_t bits = le[0] | (le[1] << 8) | (le[2] << 16) | (uint32_t(le[3]) << 24);
        float f;
        std::memcpy(&f, &bits, 4);
        return json_real(f);
    }
    case kDouble: {
        uint8_t le[8];
        if (!readFixed(s, le, 8)) return nullptr;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= uint64_t(le[i]) << (8 * i);
        double d;
        std::memcpy(&d, &bits, 8);
        return json_real(d);
    }
    case kString: {
        if (!readVarint(s, n)) return nullptr;
        // The length is checked before the bytes are touched, and jansson refuses text that is not
        // valid UTF-8, which ends as "io error".
        if (n > s.left) return fail(s, "end-of-stream"), nullptr;
        json_t* text = json_stringn(reinterpret_cast<const char*>(s.buf), n);
        s.buf += n;
        s.left -= n;
        return text ? text : (fail(s, "io error"), nullptr);
    }
    default: {
        if (depth >= kProtobufMaxDepth) return fail(s, "io error"), nullptr;
        const json_t* sub = findMessageSchema(protos, schema, type);
        if (!sub) return fail(s, "io error"), nullptr;
        if (!readVarint(s, n)) return nullptr;
        if (n > s.left) return fail(s, "parent stream too short"), nullptr;
        // A stream of its own, limited to n bytes, keeps a sub-message from reading its parent's
        // fields. The parent then skips all n bytes even if the inner decode stopped early at a
        // zero key.
        InStream inner{s.buf, static_cast<size_t>(n), nullptr};
        json_t* obj = json_object();
        bool ok = decodeMessage(inner, protos, sub, obj, depth + 1);
        s.buf += n;
        s.left -= n;
        if (!ok) {
            json_decref(obj);
            return fail(s, inner.error ? inner.error : "io error"), nullptr;
        }
        return obj;
    }
    }
}

// Fills result as it reads. The tag table is looked at after the first key, so an empty message
// decodes even when its schema has no "__tags".
bool decodeMessage(InStream& s, const json_t* protos, const json_t* schema, json_t* result, int depth) {
    const json_t* tags = json_object_get(schema, "__tags");
    while (s.left > 0) {
        uint64_t key;
        if (!readVarint(s, key)) return false;
        // A zero key ends the message, and bytes after it are not read.
        if (key == 0) return true;
        if (!json_is_object(tags)) return fail(s, "io error");
        // The wire type bits are dropped; the schema alone decides how the value is read. Key 18
        // looks up "2".
        std::string tag = std::to_string(key >> 3);
        const char* name = json_string_value(json_object_get(tags, tag.c_str()));
        if (!name) return fail(s, "io error");
        const json_t* field = json_object_get(schema, name);
        const char* option = json_string_value(json_object_get(field, "option"));
        const char* type = json_string_value(json_object_get(field, "type"));
        if (!json_is_object(field) || !option || !type) return fail(s, "io error");
        int kind = pb__get_type(type);
        if (!std::strcmp(option, "required") || !std::strcmp(option, "optional")) {
            json_t* v = decodeValue(s, protos, schema, type, kind, depth);
            if (!v) return false;
            // result takes over the reference. When a single field occurs twice, the later value
            // replaces the earlier.
            json_object_set_new(result, name, v);
        } else if (!std::strcmp(option, "repeated")) {
            // Borrowed from result, which owns the array, so later occurrences of the field append
            // to the same one.
            json_t* array = json_object_get(result, name);
            if (!array) {
                array = json_array();
                json_object_set_new(result, name, array);
            } else if (!json_is_array(array)) {
                return fail(s, "io error");
            }
            if (isPackedNumeric(kind)) {
                uint64_t count;
                if (!readVarint(s, count)) return false;
                // A count larger than the data ends at the first element that cannot be read,
                // since each one takes at least a byte.
                for (uint64_t i = 0; i < count; ++i) {
                    json_t* v = decodeValue(s, protos, schema, type, kind, depth);
                    if (!v) return false;
                    json_array_append_new(array, v);
                }
            } else {
                json_t* v = decodeValue(s, protos, schema, type, kind, depth);
                if (!v) return false;
                json_array_append_new(array, v);
            }
        }
    }
    return true;
}

}  // namespace

// ---- API -------------------------------------------------------------------

int pb__get_type(const char* type) {
    // Names match by exact case; whatever is not in the table is taken as a message type and
    // looked up later.
    if (!type) return kMessage;
    static const char* const names[] = {"uInt32", "int32", "sInt32", "float", "double", "string"};
    for (int i = 0; i < 6; ++i)
        if (!std::strcmp(type, names[i])) return i + 1;
    return kMessage;
}

int pb__get_constant_type(const char* type) { return wireType(pb__get_type(type)); }

int pc_pb_encode(uint8_t* buffer, size_t size, size_t* written, const json_t* protos, const json_t* schema,
                 const json_t* msg) {
    // Without a buffer the given size is ignored, so counting is never cut short.
    OutStream s{buffer, buffer ? size : SIZE_MAX, 0};
    if (!json_is_object(schema) || !encodeMessage(s, protos, schema, msg, 0)) {
        qkLogger::log("pb_encode error\n");
        return 0;
    }
    if (written) *written = s.pos;
    return 1;
}

int pc_pb_decode(const uint8_t* buffer, size_t length, const json_t* protos, const json_t* schema, json_t* result) {
    // A null buffer counts as zero bytes, which decodes to an unchanged result.
    InStream s{buffer, buffer ? length : 0, nullptr};
    if (!json_is_object(schema) || !json_is_object(result) || !decodeMessage(s, protos, schema, result, 0)) {
        qkLogger::log("decode error\n");
        return 0;
    }
    return 1;
}

}  // namespace qk
