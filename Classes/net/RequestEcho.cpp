/*
 * Gives reply handlers the request that was sent, a log line for errors and a container they can
 * keep.
 */
#include "net/RequestEcho.h"

#include <json/value.h>

#include "engine/base/Macros.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"

namespace kelvo {

const Json::Value* answeredRequest(const Json::Value& reply, const std::string& route) {
    const Json::Value& sent = replyMember(reply, "_request");
    // The pointer leads into the reply itself, so it may be used only while the reply lives and is
    // not changed.
    if (sent.isObject()) return &sent;
    engine::log("%s: a message that answers no request of ours is ignored", route.c_str());
    return nullptr;
}

bool logReplyError(const Json::Value& reply, const std::string& route) {
    const std::string text = replyErrorText(reply);
    if (text.empty()) return false;
    engine::log("%s error %s", route.c_str(), text.c_str());
    return true;
}

Json::Value replyContainer(const Json::Value& reply, const char* key) {
    const Json::Value& member = replyMember(reply, key);
    // Returns a copy, so unlike the result of replyObject it stays usable after the reply is gone.
    return member.isObject() || member.isArray() ? member : Json::Value(Json::objectValue);
}

}  // namespace kelvo
