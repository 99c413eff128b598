// Protobuf body codec of the game-server link: converts between a jansson JSON
// tree and protobuf bytes, driven by the schemas the server sends in its
// handshake ("protos"). Two rules differ from stock protobuf and are shared by
// both ends: int32 is zigzag-encoded like sInt32, and a repeated numeric field
// is one key, an element count and the elements.
//
// Stateless; every function may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

typedef struct json_t json_t;

namespace qk {

// Type numbers of the field types: 1 uInt32, 2 int32, 3 sInt32, 4 float,
// 5 double, 6 string, 0 anything else (a message type). Null gives 0.
int pb__get_type(const char* type);
// Wire type of a field type: 0 varint, 5 fixed 32, 1 fixed 64, 2 length-delimited.
int pb__get_constant_type(const char* type);

// Deepest nesting of message fields the decoder and encoder accept.
constexpr int kProtobufMaxDepth = 32;

// Encodes `msg` (a JSON object) against the message schema `schema`, looking
// nested types up in the schema's "__messages" and then among the top-level
// "message <name>" entries of `protos`. With `buffer` null nothing is written
// and only the size is counted (the counting pass). Answers 1 with *written set,
// or 0 on failure (a member without field description, a nested type without
// schema, a value of the wrong kind, output past `size`, nesting too deep);
// on failure the buffer holds what was written so far. No ownership changes.
int pc_pb_encode(uint8_t* buffer, size_t size, size_t* written, const json_t* protos, const json_t* schema,
                 const json_t* msg);

// Decodes `length` bytes against `schema` into the JSON object `result`, which
// the caller owns. Answers 1 on success, 0 on failure (truncated or overlong
// varint, a tag without field name, a name without description, a nested type
// without schema, a sub-message longer than what is left, nesting too deep);
// on failure `result` holds what was decoded so far.
int pc_pb_decode(const uint8_t* buffer, size_t length, const json_t* protos, const json_t* schema, json_t* result);

}  // namespace qk
