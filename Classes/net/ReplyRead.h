// Readers of server values that never throw. Server replies and cached JSON
// are outside data: an absent member, a wrong kind or a number out of range
// gives the default (0, 0.0, false or the empty text) instead of the
// exception jsoncpp's own accessors raise.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace kelvo {

// A value read as a 32-bit integer: integers in range, doubles in range
// (truncated) and booleans (0 or 1); anything else gives def.
int replyAsInt(const Json::Value& value, int def = 0);
// The same as unsigned: a negative number reads as 0.
unsigned int replyAsUInt(const Json::Value& value, unsigned int def = 0);
// Any number or boolean as a double; anything else gives def.
double replyAsDouble(const Json::Value& value, double def = 0.0);
// A string is itself, a number or boolean its text as jsoncpp writes it;
// null, an object or an array give def.
std::string replyAsText(const Json::Value& value, const char* def = "");
// A boolean, or a number not 0; anything else gives def.
bool replyAsBool(const Json::Value& value, bool def = false);

// The member of an object, or a shared null when value is no object or
// lacks it.
const Json::Value& replyMember(const Json::Value& value, const char* key);
// replyAs* of a member.
int replyInt(const Json::Value& value, const char* key, int def = 0);
unsigned int replyUInt(const Json::Value& value, const char* key, unsigned int def = 0);
double replyDouble(const Json::Value& value, const char* key, double def = 0.0);
std::string replyText(const Json::Value& value, const char* key, const char* def = "");
bool replyBool(const Json::Value& value, const char* key, bool def = false);
// The member holds something: neither absent, null nor an empty array or
// object (0 and "" count).
bool replyHas(const Json::Value& value, const char* key);
// Elements of an array member; 0 when it is absent or no array.
int replyListSize(const Json::Value& value, const char* key);

// A value of the kind a handler hands on: itself when it is an array (an
// object), else a shared empty one, so a wrong kind reads as empty.
const Json::Value& replyAsList(const Json::Value& value);
const Json::Value& replyAsObject(const Json::Value& value);
// The same of a member.
const Json::Value& replyList(const Json::Value& value, const char* key);
const Json::Value& replyObject(const Json::Value& value, const char* key);

// How many elements of a server list a handler reads: at most `most`; a
// longer list is cut with one log line "<route>: N <what>, only the first
// <most> read".
int replyReadCount(const Json::Value& list, int most, const char* route, const char* what);

}  // namespace kelvo
