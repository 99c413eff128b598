/*
 * Frames, encodes and decodes messages between JSON values and the bytes that go over the socket.
 * Outgoing data runs from encodeMessage, which picks protobuf or JSON text by route, to
 * encodePackage, which puts the type and length in front. Incoming data runs through
 * decodeMessage, which reads the id and route, inflates the body if its flag asks for that, then
 * decodes it by schema or as JSON text. Both directions use the route codes and schemas that
 * handshakeReply stores, so a successful handshake must come first for either to apply; until then
 * routes and bodies go out as text.
 */
#include "net/qkPomelo.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

#include <jansson.h>
#include <json/reader.h>
#include <json/writer.h>
#include <zlib.h>

#include "engine/base/Macros.h"
#include "engine/base/Utf8.h"
#include "base/qkLogger.h"
#include "net/qkJsonObjects.h"
#include "net/qkJsonReader.h"
#include "net/qkProtobuf.h"

namespace qk {

// ---- packages and varints --------------------------------------------------

qkBytes encodePackage(int type, const uint8_t* body, size_t length) {
    if (length > kPackageMaxBodyLength) {
        qkLogger::log("Fail to malloc for Pomelo package, size: %lu.\n",
                      static_cast<unsigned long>(length + kPackageHeadLength));
        // An empty result means refusal. It can't be mistaken for a package, since even a package
        // without a body holds its four head bytes.
        return {};
    }
    qkBytes out;
    out.reserve(kPackageHeadLength + length);
    out.push_back(static_cast<uint8_t>(type));
    // The body length goes out in three bytes, highest first, so it has to stay below 2^24. A
    // length of 300 is written as 0, 1, 44.
    out.push_back(static_cast<uint8_t>(length >> 16));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
    if (length) out.insert(out.end(), body, body + length);
    return out;
}

size_t packageBodyLength(const uint8_t* head) {
    // Reads back the three length bytes and skips the type in head[0]; the caller must have all
    // four head bytes at hand. Widening to size_t comes before the shifts, so 0, 1, 44 gives 256 +
    // 44 = 300.
    return (size_t(head[1]) << 16) | (size_t(head[2]) << 8) | size_t(head[3]);
}

// Writes seven bits a byte, lowest group first, with the top bit set while more follow. 300
// becomes 0xAC 0x02. The loop tests at its end so that zero still yields one byte.
void writeVarint(qkBytes& out, uint64_t value) {
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value) b |= 0x80;
        out.push_back(b);
    } while (value);
}

// Advances pos past each byte it reads, also when it then fails, but sets value only on success.
// Input that ends inside a number, or a fifth byte that still asks for more, is refused.
bool readVarint32(const uint8_t* data, size_t length, size_t& pos, uint32_t& value) {
    uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos >= length) return false;
        uint8_t b = data[pos++];
        v |= uint64_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            // Five groups hold 35 bits, so the fifth byte can push the number past 32. A fifth
            // byte of 0x0F still fits; 0x10 adds 2^32 and is refused rather than cut off.
            if (v > UINT32_MAX) return false;
            value = static_cast<uint32_t>(v);
            return true;
        }
    }
    return false;
}

std::string handshakeRequestBody() {
    Json::Value sys(Json::objectValue);
    sys["type"] = "c";
    sys["version"] = "0.0.1";
    Json::Value root(Json::objectValue);
    root["sys"] = sys;
    // FastWriter ends its text with a newline, and encodeHandShake sends it along; encodeJsonBody
    // strips it for ordinary bodies.
    return Json::FastWriter().write(root);
}

qkBytes encodeHandShake() {
    std::string body = handshakeRequestBody();
    return encodePackage(kPackageHandshake, reinterpret_cast<const uint8_t*>(body.data()), body.size());
}

namespace {
// Null, {} and [] all go out as "{}".
bool isEmptyBody(const Json::Value& body) {
    // Zero, false and an empty string are not empty bodies. encodeMessage relies on this test to
    // tell a payload that may be empty from a failed encoding.
    return body.isNull() || ((body.isObject() || body.isArray()) && body.empty());
}
}  // namespace

std::string encodeJsonBody(const Json::Value& body) {
    if (isEmptyBody(body)) return "{}";
    std::string text = Json::FastWriter().write(body);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

namespace {

// Output room of the inflater, left uninitialised: inflate writes every byte
// it reports, so filling it first would only cost time.
struct InflateRoom {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;

    // Drops whatever the room held when it has to allocate, so it is for use before the first
    // output; grow() is the one that keeps bytes.
    void reserve(size_t size) {
        if (capacity >= size) return;
        data.reset(new char[size]);
        capacity = size;
    }
    // Doubles (up to `limit`), keeping the first `used` bytes.
    void grow(size_t used, size_t limit) {
        // Makes progress only while the capacity is above zero and below limit, which inflateInto
        // checks before calling. With 64 bytes of room and a limit of 100, the new room is 100,
        // not 128.
        size_t size = std::min(capacity * 2, limit);
        std::unique_ptr<char[]> bigger(new char[size]);
        std::memcpy(bigger.get(), data.get(), used);
        data = std::move(bigger);
        capacity = size;
    }
};

// Inflates into `room`; answers the bytes produced, false when the stream is
// broken or would pass `limit`.
bool inflateInto(const uint8_t* data, size_t length, InflateRoom& room, size_t& produced, size_t limit) {
    produced = 0;
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // zlib or gzip header
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(length);
    room.reserve(std::min(kInflateInitialSize, limit));
    int rc = Z_OK;
    for (;;) {
        // total_out counts over all inflate calls, so it is also the offset where the next output
        // belongs, even after grow() has moved the buffer.
        zs.next_out = reinterpret_cast<Bytef*>(room.data.get() + zs.total_out);
        // The smaller of capacity and limit counts, because a room kept from an earlier message
        // may be larger than this call's limit.
        zs.avail_out = static_cast<uInt>(std::min(room.capacity, limit) - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR is no verdict yet: it may just mean that the output is full. The two checks
        // below decide whether growing the room can help.
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        // All input was handed over at the start, so output room left over without a stream end
        // means that the rest of the stream is not there.
        if (zs.avail_out != 0) {  // no progress possible: input ended early
            rc = Z_DATA_ERROR;
            break;
        }
        if (zs.total_out >= limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        room.grow(zs.total_out, limit);
    }
    // Set after a failure too, so callers look at it only when the answer is true. Every way out
    // of the loop passes here, which is what releases zlib's state.
    produced = zs.total_out;
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// The decoder's room, one per thread that decodes (the socket thread): kept at
// the first size between messages, given back when a large one made it grow.
InflateRoom& decoderRoom() {
    thread_local InflateRoom room;
    // The large room is dropped when the next compressed message arrives, not when the current one
    // is done. Pointers into the room therefore hold only until the next call on the same thread.
    if (room.capacity > kInflateInitialSize) room = InflateRoom();
    return room;
}

}  // namespace

bool inflateBody(const uint8_t* data, size_t length, std::string& out, size_t limit) {
    out.clear();
    InflateRoom room;
    size_t produced = 0;
    if (!inflateInto(data, length, room, produced, limit)) return false;
    out.assign(room.data.get(), produced);
    return true;
}

// ---- jsoncpp and jansson trees -----------------------------------------------

namespace {

// Deeper trees take the text route, which has its own depth limit.
constexpr int kDirectDepth = 512;

// Strict UTF-8 without NUL: what the compact writer escapes and the jansson
// parser reads back to the same bytes.
bool plainText(const char* p, const char* end) {
    const std::string_view text(p, static_cast<size_t>(end - p));
    return text.find('\0') == std::string_view::npos && engine::isUtf8(text);
}

// Null with `plain` cleared where the value's text would not read back as it is.
json_t* janssonDirect(const Json::Value& v, int depth, bool& plain) {
    // Clearing plain ends the loops of all callers up the recursion, and each one frees its
    // partial container on the way out.
    if (depth > kDirectDepth) {
        plain = false;
        return nullptr;
    }
    switch (v.type()) {
    case Json::nullValue: return json_null();
    case Json::intValue: return json_integer(static_cast<json_int_t>(v.asInt64()));
    case Json::uintValue: {
        Json::UInt64 u = v.asUInt64();
        // json_int_t is signed, so a larger number would turn negative. Leaving the switch here,
        // as for the non-finite reals and unclean strings below, ends at the bottom, where plain
        // is cleared.
        if (u > static_cast<Json::UInt64>(INT64_MAX)) break;
        return json_integer(static_cast<json_int_t>(u));
    }
    case Json::realValue: {
        double d = v.asDouble();
        if (!std::isfinite(d)) break;
        return json_real(d);
    }
    case Json::stringValue: {
        const char* b = nullptr;
        const char* e = nullptr;
        v.getString(&b, &e);
        // jsoncpp may hold an empty string without a buffer, and then no range exists to check or
        // copy.
        if (!b) return json_stringn_nocheck("", 0);
        if (!plainText(b, e)) break;
        return json_stringn_nocheck(b, static_cast<size_t>(e - b));
    }
    case Json::booleanValue: return json_boolean(v.asBool());
    case Json::arrayValue: {
        json_t* out = json_array();
        // The append takes over the child's reference, so releasing the array below also releases
        // the children added so far.
        for (Json::ArrayIndex i = 0; i < v.size() && plain; ++i)
            if (json_t* child = janssonDirect(v[i], depth + 1, plain)) json_array_append_new(out, child);
        if (plain) return out;
        json_decref(out);
        return nullptr;
    }
    case Json::objectValue: {
        json_t* out = json_object();
        for (auto it = v.begin(); it != v.end() && plain; ++it) {
            const char* ke = nullptr;
            // memberName gives the key with its end, so the length is known without looking for a
            // NUL; plainText can then find one inside the key.
            const char* kb = it.memberName(&ke);
            if (!plainText(kb, ke)) {
                plain = false;
                break;
            }
            if (json_t* child = janssonDirect(*it, depth + 1, plain))
                json_object_setn_new_nocheck(out, kb, static_cast<size_t>(ke - kb), child);
        }
        if (plain) return out;
        json_decref(out);
        return nullptr;
    }
    }
    plain = false;
    return nullptr;
}

// The jsoncpp value of a jansson tree, built in place; objects of a repeated
// key list (the decoder makes one per message type) copy the first one's
// skeleton.
class JsonOfJansson {
public:
    void convert(const json_t* t, Json::Value& out) {
        switch (json_typeof(t)) {
        case JSON_OBJECT: object(t, out); break;
        case JSON_ARRAY: {
            size_t n = json_array_size(t);
            // When makeArray succeeds, out already has its slots and each is filled in place. The
            // loop needs exactly n of them, since json_array_get answers null past the end and
            // convert can't take null.
            if (m_shapes.makeArray(n, out)) {
                size_t i = 0;
                for (auto it = out.begin(), end = out.end(); it != end; ++it) convert(json_array_get(t, i++), *it);
            } else {
                out = Json::Value(Json::arrayValue);
                for (size_t i = 0; i < n; ++i) convert(json_array_get(t, i), out.append(Json::Value()));
            }
            break;
        }
        case JSON_STRING: {
            const char* b = json_string_value(t);
            set(out, Json::Value(b, b + json_string_length(t)));
            break;
        }
        case JSON_INTEGER: {
            // The parser makes a non-negative integer above the int range unsigned.
            json_int_t n = json_integer_value(t);
            // 2147483647 and all negative numbers stay signed; 2147483648 becomes unsigned. This
            // keeps the value types equal to those of the text route in jsonValueOfText.
            if (n > static_cast<json_int_t>(Json::Value::maxInt))
                set(out, Json::Value(static_cast<Json::UInt64>(n)));
            else
                set(out, Json::Value(static_cast<Json::Int64>(n)));
            break;
        }
        case JSON_REAL: set(out, Json::Value(json_real_value(t))); break;
        case JSON_TRUE: set(out, Json::Value(true)); break;
        case JSON_FALSE: set(out, Json::Value(false)); break;
        default: set(out, Json::Value()); break;
        }
    }

    // The payload only: a whole move also moves the (absent) comments.
    static void set(Json::Value& out, Json::Value&& v) { out.swapPayload(v); }

private:
    // Lives as long as the converter, which jsonValueOf creates anew for each tree, so shapes
    // gathered here serve the repeated objects within one message.
    qkObjectShapes m_shapes;
    // Members of the objects being converted, the innermost last.
    std::vector<qkObjectShapes::Key> m_keys;
    // Runs parallel to m_keys: the same index gives a member's key and its value. Both are stacks
    // shared by the whole recursion, which saves a pair of vectors per object.
    std::vector<const json_t*> m_children;

    void object(const json_t* t, Json::Value& out) {
        // This object's members start here; nested objects push theirs above and cut them off
        // again. Members are reached by index from this mark, because a nested push may move the
        // vectors' storage.
        size_t first = m_keys.size();
        auto* object = const_cast<json_t*>(t);
        for (void* it = json_object_iter(object); it; it = json_object_iter_next(object, it)) {
            m_keys.push_back({json_object_iter_key(it), json_object_iter_key_len(it)});
            m_children.push_back(json_object_iter_value(it));
        }
        size_t count = m_keys.size() - first;
        // order maps each position in out to the member's position in the jansson object. If the
        // tree lists b, a and out lists a, b, order is {1, 0}, so a takes the second child.
        if (const std::vector<uint32_t>* order = m_shapes.make(m_keys.data() + first, count, out)) {
            size_t i = 0;
            for (auto it = out.begin(), end = out.end(); it != end; ++it)
                convert(m_children[first + (*order)[i++]], *it);
        } else {
            out = Json::Value(Json::objectValue);
            for (size_t i = 0; i < count; ++i) {
                const qkObjectShapes::Key k = m_keys[first + i];
                convert(m_children[first + i], *out.demand(k.bytes, k.bytes + k.length));
            }
        }
        // Leaves both stacks as the enclosing object had them, which its own remaining members
        // depend on.
        m_keys.resize(first);
        m_children.resize(first);
    }
};

}  // namespace

json_t* janssonTreeOfText(const Json::Value& body) {
    // Any value goes in, but the answer is null when jansson refuses the text, for instance when
    // the root is a bare number.
    std::string text = Json::FastWriter().write(body);
    return json_loadb(text.data(), text.size(), 0, nullptr);
}

json_t* janssonTreeOf(const Json::Value& body) {
    // The parser takes only an object or an array as the whole text.
    if (!body.isObject() && !body.isArray()) return janssonTreeOfText(body);
    bool plain = true;
    json_t* tree = janssonDirect(body, 0, plain);
    // With plain cleared, janssonDirect has freed its partial tree and answered null, so nothing
    // leaks when the text route starts over. The caller owns the tree either way.
    return plain ? tree : janssonTreeOfText(body);
}

bool jsonValueOfText(const json_t* tree, Json::Value& out) {
    char* dumped = json_dumps(tree, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    if (!dumped) return false;
    Json::Reader reader;
    // strlen finds the true end, because the dump writes a NUL inside a string as an escape.
    bool ok = reader.parse(dumped, dumped + std::strlen(dumped), out, true);
    free(dumped);
    return ok;
}

Json::Value jsonValueOf(const json_t* tree) {
    Json::Value out;
    JsonOfJansson().convert(tree, out);
    return out;
}

// ---- log masking -----------------------------------------------------------

namespace {

void maskInPlace(Json::Value& v, bool maskId) {
    // Passwords, the session token and the store's proofs of purchase.
    static const std::set<std::string> secrets = {"password", "oldPwd",  "newPwd",    "pwd",
                                                  "token",    "receipt", "signature", "jsonPurchaseInfo"};
    if (v.isObject()) {
        // getMemberNames returns a copy of the key list, so members can be replaced while looping.
        // A matching key loses its whole value, even an object or array; other values are searched
        // further down.
        for (const std::string& key : v.getMemberNames()) {
            if (secrets.count(key) || (maskId && key == "id"))
                v[key] = "***";
            else
                maskInPlace(v[key], maskId);
        }
    } else if (v.isArray()) {
        for (Json::Value& e : v) maskInPlace(e, maskId);
    }
}

}  // namespace

Json::Value maskSecrets(const std::string& route, const Json::Value& body) {
    // Masking works on a copy, so the body that is sent or handed on keeps its real values.
    Json::Value copy = body;
    maskInPlace(copy, route == "gamelogic.main.checkfcm");
    return copy;
}

// ---- qkPomeloProtocol --------------------------------------------------------

qkPomeloProtocol::~qkPomeloProtocol() { clear(); }

// Serves both the destructor and a new handshake. json_decref accepts null, and nulling the
// pointers afterwards keeps a second call from releasing the schemas twice. An interval of -1
// means that no heartbeat was given.
void qkPomeloProtocol::clear() {
    m_routeCodes.clear();
    m_codeRoutes.clear();
    json_decref(m_serverProtos);
    json_decref(m_clientProtos);
    m_serverProtos = m_clientProtos = nullptr;
    m_heartbeatInterval = m_heartbeatTimeout = -1;
}

bool qkPomeloProtocol::handshakeReply(const uint8_t* body, size_t length) {
    json_error_t error;
    json_t* root = json_loadb(reinterpret_cast<const char*>(body), length, 0, &error);
    if (!json_is_object(root)) {
        qkLogger::log("Fail to parse handshake package. %s\n", root ? "not an object" : error.text);
        json_decref(root);
        return false;
    }
    // A missing or non-integer code reads as 0 and so counts as a failed handshake.
    json_int_t code = json_integer_value(json_object_get(root, "code"));
    if (code != 200) {
        qkLogger::log("Handshake fail, code: %d.\n", static_cast<int>(code));
        json_decref(root);
        return false;
    }
    // Comes after both checks, so a refused reply leaves the earlier routes, schemas and heartbeat
    // in force.
    clear();
    json_t* sys = json_object_get(root, "sys");
    if (json_is_object(sys)) {
        json_int_t heartbeat = json_integer_value(json_object_get(sys, "heartbeat"));
        // The upper bound keeps the doubled timeout inside an int: 1000000 gives 2000000000, below
        // 2147483647. A heartbeat of 3 gives 3000 and 6000.
        if (heartbeat > 0 && heartbeat <= 1000000) {
            m_heartbeatInterval = static_cast<int>(heartbeat * 1000);
            m_heartbeatTimeout = m_heartbeatInterval * 2;
        }
        const char* route;
        json_t* value;
        json_object_foreach(json_object_get(sys, "dict"), route, value) {
            json_int_t c = json_integer_value(value);
            if (c <= 0 || c > 0xFFFF) continue;  // no 2-byte code: the route goes as text
            // Filled in both directions, for sending and for receiving. If two routes share a
            // code, both are sent with it, but the code reads back as the later one.
            m_routeCodes[route] = static_cast<unsigned>(c);
            m_codeRoutes[static_cast<unsigned>(c)] = route;
        }
        json_t* protos = json_object_get(sys, "protos");
        json_t* server = json_object_get(protos, "server");
        json_t* client = json_object_get(protos, "client");
        // json_object_get only lends its result, so the schemas need references of their own to
        // outlive the release of root below.
        if (json_is_object(server)) m_serverProtos = json_incref(server);
        if (json_is_object(client)) m_clientProtos = json_incref(client);
    }
    json_decref(root);
    return true;
}

unsigned qkPomeloProtocol::routeCode(const std::string& route) const {
    // Zero can stand for "no code" because the handshake stores no code below 1.
    auto it = m_routeCodes.find(route);
    return it == m_routeCodes.end() ? 0 : it->second;
}

std::string qkPomeloProtocol::routeOfCode(unsigned code) const {
    auto it = m_codeRoutes.find(code);
    return it == m_codeRoutes.end() ? std::string() : it->second;
}

qkBytes qkPomeloProtocol::encodeProtobufBody(const Json::Value& body, const json_t* schema) const {
    if (isEmptyBody(body)) {
        qkLogger::log("Fail to encode json for protobuf evaluate.");
        return {};
    }
    json_t* tree = janssonTreeOf(body);
    qkBytes out;
    size_t size = 0;
    // The first pass has no buffer and only measures; the second writes into a buffer of that
    // size. A different count in the second pass discards the output.
    if (tree && pc_pb_encode(nullptr, 0, &size, m_clientProtos, schema, tree)) {
        out.resize(size);
        size_t written = 0;
        if (!pc_pb_encode(out.data(), out.size(), &written, m_clientProtos, schema, tree) || written != size)
            out.clear();
    }
    if (out.empty()) qkLogger::log("Fail to do protobuf encode.\n");
    json_decref(tree);
    return out;
}

qkBytes qkPomeloProtocol::encodeMessage(uint32_t id, const std::string& route, const Json::Value& body) const {
    unsigned code = routeCode(route);
    qkBytes payload;
    // Sending looks the route up in the client schemas, while decodeMessage uses the server ones.
    const json_t* schema = m_clientProtos ? json_object_get(m_clientProtos, route.c_str()) : nullptr;
    if (json_is_object(schema)) {
        payload = encodeProtobufBody(body, schema);
        // An empty payload is right for an empty body; for any other it means that the encoding
        // failed.
        if (payload.empty() && !isEmptyBody(body)) {
            qkLogger::log("Fail to encode message with protobuf");
            return {};
        }
    } else {
        std::string text = encodeJsonBody(body);
        payload.assign(text.begin(), text.end());
    }
    // The id alone decides the type, so a caller that expects a response must pass a nonzero one.
    int type = id == 0 ? kMessageNotify : kMessageRequest;
    qkBytes out;
    // The 8 covers the flag byte, up to five id bytes and two route bytes.
    out.reserve(payload.size() + route.size() + 8);
    if (code > 0) {
        // The low bit tells the reader that a two-byte code follows instead of route text. Code
        // 258 goes out as 1, 2.
        out.push_back(static_cast<uint8_t>((type << 1) | 1));
        if (id) writeVarint(out, id);
        out.push_back(static_cast<uint8_t>(code >> 8));
        out.push_back(static_cast<uint8_t>(code));
    } else {
        // The text's length has a single byte on the wire, so a longer route can't be expressed.
        if (route.size() > 255) {
            qkLogger::log("Fail to encode message with route string");
            return {};
        }
        out.push_back(static_cast<uint8_t>(type << 1));
        if (id) writeVarint(out, id);
        out.push_back(static_cast<uint8_t>(route.size()));
        out.insert(out.end(), route.begin(), route.end());
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool qkPomeloProtocol::decodeMessage(const uint8_t* data, size_t length,
                                     const std::function<std::string(uint32_t)>& pendingRoute,
                                     qkPomeloMessage& out) const {
    // On failure error says which part was bad, while the other fields may already be partly
    // filled.
    out.error.clear();
    if (length == 0) {
        out.error = "empty message";
        return false;
    }
    size_t pos = 1;
    int type = data[0] >> 1;
    if (type > kMessagePush) {
        qkLogger::log("Unknown Pomleo message type");
        out.error = "message type " + std::to_string(type);
        return false;
    }
    out.type = type;
    out.id = 0;
    out.route.clear();
    if (type == kMessageRequest || type == kMessageResponse) {
        if (!readVarint32(data, length, pos, out.id)) {
            qkLogger::log("Fail to decode message id");
            out.error = "message id";
            return false;
        }
    }
    // A response carries no route, so it is looked up by the id of the request it answers. This
    // branch comes first because the route bit has no say for responses.
    if (type == kMessageResponse) {
        if (pendingRoute) out.route = pendingRoute(out.id);
    } else if (data[0] & 1) {
        // pos never passes length up to here, so the unsigned subtraction can't wrap.
        if (length - pos < 2) {
            qkLogger::log("Fail to decode route code");
            out.error = "route code";
            return false;
        }
        out.route = routeOfCode((unsigned(data[pos]) << 8) | data[pos + 1]);
        pos += 2;
    } else {
        // The first test must come first: it makes data[pos] readable and keeps the subtraction
        // from wrapping. With length 10 and pos 3, a text of up to 6 bytes fits.
        if (pos >= length || length - pos - 1 < data[pos]) {
            qkLogger::log("Fail to decode route string");
            out.error = "route text";
            return false;
        }
        size_t n = data[pos++];
        out.route.assign(reinterpret_cast<const char*>(data + pos), n);
        pos += n;
    }

    // The body is read where it lies: in the package, or in the inflater's room.
    static const char kNone[] = "";
    // Starting on an empty range rather than null gives the decoders below valid pointers when
    // nothing follows the route.
    const char* begin = kNone;
    const char* end = kNone;
    if (pos < length) {
        // Received messages have this flag byte between route and body; encodeMessage writes none.
        uint8_t compression = data[pos++];
        if (compression == 1) {
            // begin will point into this thread's shared room, so the body has to be decoded
            // before the next compressed message is inflated.
            InflateRoom& room = decoderRoom();
            size_t produced = 0;
            if (inflateInto(data + pos, length - pos, room, produced, kInflateLimit)) {
                begin = room.data.get();
                end = begin + produced;
            } else {
                qkLogger::log("Fail to inflate message body of %s", out.route.c_str());
            }
        } else if (compression == 0) {
            begin = reinterpret_cast<const char*>(data + pos);
            end = reinterpret_cast<const char*>(data + length);
        } else {
            ENGINE_ASSERT(false, "not support");
        }
    }

    bool decoded = false;
    const json_t* schema = m_serverProtos ? json_object_get(m_serverProtos, out.route.c_str()) : nullptr;
    if (json_is_object(schema)) {
        json_t* tree = json_object();
        if (pc_pb_decode(reinterpret_cast<const uint8_t*>(begin), static_cast<size_t>(end - begin), m_serverProtos,
                         schema, tree)) {
            // The conversion has to finish before the tree is released below, since it reads keys
            // and strings straight from it.
            out.body = jsonValueOf(tree);
            decoded = true;
        }
        json_decref(tree);
    }
    // Routes without a schema arrive here as well; for them JSON text is the normal form.
    if (!decoded) {
        // Bytes the protobuf decoder refused are read as JSON text, which they
        // normally are not.
        std::string why;
        if (!readJson(begin, end, out.body, &why)) {
            qkLogger::log("Fail to parse message body of %s: %s", out.route.c_str(), why.c_str());
            out.error = "body of \"" + out.route + "\"";
            return false;
        }
    }
    ENGINE_ASSERT(!out.route.empty(), "recv net data with no route");
    return true;
}

}  // namespace qk
