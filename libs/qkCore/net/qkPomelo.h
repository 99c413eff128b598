// Wire protocol of the game-server link: package framing, the handshake, and
// the encoding of outgoing and decoding of incoming data messages.
//
// Package: type byte, 24-bit big-endian body length, body.
// Message: flag (type << 1 | route-is-code), varint id (requests and
// responses), 2-byte route code or length-prefixed route text (not for
// responses), then the body. Incoming bodies start with a compression byte
// (0 plain, 1 zlib); outgoing bodies have none.
//
// Free functions are stateless and thread-safe. qkPomeloProtocol holds what one
// connection's handshake gave; see its thread notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <json/value.h>

typedef struct json_t json_t;

namespace qk {

using qkBytes = std::vector<uint8_t>;

enum qkPackageType : int {
    kPackageHandshake = 1,
    kPackageHandshakeAck = 2,
    kPackageHeartbeat = 3,
    kPackageData = 4,
    kPackageKick = 5,
};

enum qkMessageType : int {
    kMessageRequest = 0,
    kMessageNotify = 1,
    kMessageResponse = 2,
    kMessagePush = 3,
};

constexpr size_t kPackageHeadLength = 4;
constexpr size_t kPackageMaxBodyLength = 0xFFFFFF;
// Largest incoming package body a link accepts by default; a head announcing
// more is refused before its body is awaited.
constexpr size_t kPackageReceiveLimit = 8u << 20;
// Largest body an incoming zlib stream may inflate to; a larger one is refused
// so that a hostile or broken server cannot exhaust memory.
constexpr size_t kInflateLimit = 64u << 20;
// First output size of the inflater; it grows by doubling up to the limit.
constexpr size_t kInflateInitialSize = 524288;

// Frames a body as a package. Answers the package bytes, or an empty vector when
// the body is 16,777,216 bytes or longer (logged).
qkBytes encodePackage(int type, const uint8_t* body, size_t length);

// Body length written in a package head (bytes 1 to 3); `head` holds 4 bytes.
size_t packageBodyLength(const uint8_t* head);

// Appends `value` as a base-128 varint (least significant group first).
void writeVarint(qkBytes& out, uint64_t value);
// Reads a varint of at most 5 bytes that fits 32 bits from data[pos..length);
// advances pos. Answers false when it runs past the end or overflows.
bool readVarint32(const uint8_t* data, size_t length, size_t& pos, uint32_t& value);

// The handshake request body, compact JSON followed by a newline (39 bytes).
std::string handshakeRequestBody();
// The handshake request package.
qkBytes encodeHandShake();

// Compact JSON text of a body without the trailing newline; "{}" for null and
// for an empty object or array.
std::string encodeJsonBody(const Json::Value& body);

// Inflates a zlib or gzip stream into `out`. Answers false (and empties `out`)
// when the stream is broken or would inflate past `limit` bytes.
bool inflateBody(const uint8_t* data, size_t length, std::string& out, size_t limit = kInflateLimit);

// The jansson tree that the compact JSON text of `body` parses to, built
// member by member without the text; values whose text does not parse back
// as they are (non-finite reals, integers above the signed 64-bit range, texts
// that are not valid UTF-8 or hold NUL, very deep nesting) take the text route,
// so the tree is always the one the text gives. A new reference, or null when
// that text does not parse.
json_t* janssonTreeOf(const Json::Value& body);
// The same through the text itself: written compactly and parsed.
json_t* janssonTreeOfText(const Json::Value& body);
// The jsoncpp value that the compact text of `tree` parses to, built without
// the text (integers above 2^31-1 become unsigned, as the parser makes them).
Json::Value jsonValueOf(const json_t* tree);
// The same through the text; false when the text does not parse.
bool jsonValueOfText(const json_t* tree, Json::Value& out);

// Copy of a body fit for logs: the values of secret keys ("password", "oldPwd",
// "newPwd", "pwd", "token", the store receipts "receipt", "signature" and
// "jsonPurchaseInfo", and "id" of the identity check) at any depth are
// replaced by "***".
Json::Value maskSecrets(const std::string& route, const Json::Value& body);

// One decoded incoming message.
struct qkPomeloMessage {
    int type = 0;
    uint32_t id = 0;
    std::string route;
    Json::Value body;
    std::string error;  // after a failed decode: the part that failed ("message id", "body of \"onPush\"")
};

// What one connection's handshake gave: the route dictionary, the protobuf
// schemas and the heartbeat. Filled by handshakeReply on the socket thread
// before the connection reaches state 5, read by the encoders afterwards, reset
// by clear() before a new connection starts; it takes no locks itself.
class qkPomeloProtocol {
public:
    qkPomeloProtocol() = default;
    ~qkPomeloProtocol();
    qkPomeloProtocol(const qkPomeloProtocol&) = delete;
    qkPomeloProtocol& operator=(const qkPomeloProtocol&) = delete;

    // Drops dictionaries and schemas; heartbeat interval and time-out become -1.
    void clear();

    // Handles a handshake reply body. Answers false (logged) when it does not
    // parse or its "code" is not 200; on success the dictionaries, schemas and
    // heartbeat are replaced by the reply's.
    bool handshakeReply(const uint8_t* body, size_t length);

    // Milliseconds; -1 when the server gave no heartbeat.
    int heartbeatInterval() const { return m_heartbeatInterval; }
    int heartbeatTimeout() const { return m_heartbeatTimeout; }

    // Code of a route from the dictionary, 0 when it has none.
    unsigned routeCode(const std::string& route) const;
    // Route of a code, empty when the dictionary has none.
    std::string routeOfCode(unsigned code) const;
    // Schemas of outgoing ("client") and incoming ("server") messages; null when none.
    const json_t* clientProtos() const { return m_clientProtos; }
    const json_t* serverProtos() const { return m_serverProtos; }

    // Protobuf bytes of a body for a route schema; empty for an empty body and
    // on failure (logged). The buffer is sized by a counting pass.
    qkBytes encodeProtobufBody(const Json::Value& body, const json_t* schema) const;

    // Encodes one outgoing message: a request for id > 0, a notify for id 0.
    // Answers the message bytes, or an empty vector when the body or route
    // can't be encoded (logged).
    qkBytes encodeMessage(uint32_t id, const std::string& route, const Json::Value& body) const;

    // Decodes one incoming data message; `pendingRoute` answers the route of the
    // request a response belongs to ("" when none). Answers false when the
    // message can't be decoded (bad type, truncated id or route, a body that does
    // not parse as JSON), logged, with out.error naming the part. The body is
    // read where it lies (a compressed one from a per-thread inflate room).
    bool decodeMessage(const uint8_t* data, size_t length, const std::function<std::string(uint32_t)>& pendingRoute,
                       qkPomeloMessage& out) const;

private:
    std::unordered_map<std::string, unsigned> m_routeCodes;
    std::unordered_map<unsigned, std::string> m_codeRoutes;
    json_t* m_serverProtos = nullptr;  // owned reference
    json_t* m_clientProtos = nullptr;  // owned reference
    int m_heartbeatInterval = -1;
    int m_heartbeatTimeout = -1;
};

}  // namespace qk
