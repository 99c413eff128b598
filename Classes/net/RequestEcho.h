// The request a reply answers. A reply whose handler acts on what was sent
// (ids, flags, amounts) reads it back from "_request", never from a member a
// later request may have overwritten; a message on such a route without one
// is a push on a request route and answers nothing.
#pragma once

#include <string>

#include "net/ReplyRead.h"

namespace Json {
class Value;
}

namespace kelvo {

// The "_request" object of the reply, or null after one log line naming the
// route (no body: it may hold a player's text).
const Json::Value* answeredRequest(const Json::Value& reply, const std::string& route);

// The "%s error %s" log line of a non-empty "error"; true when there was one.
bool logReplyError(const Json::Value& reply, const std::string& route);

// An object or an array as it came, else an empty object.
Json::Value replyContainer(const Json::Value& reply, const char* key);

}  // namespace kelvo
