/*
 * Sends a text to another player and does no more than log the outcome; no local mail state
 * changes.
 */
#include "net/messages/NetMessageSend.h"

#include <json/value.h>

#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "net/RequestEcho.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMessageSend::NetMessageSend() : NetFamily(kRoute, kShape) {}

void NetMessageSend::request(int userId, const char* text) {
    Json::Value body(Json::objectValue);
    body["user_id"] = userId;
    body["msg"] = text ? text : "";
    send(body);
}

void NetMessageSend::onSuccess(Json::Value& reply) {
    // The shape's error policy is None, so errors are dealt with here: once one is logged, the
    // result line is skipped.
    if (logReplyError(reply, routeText())) return;
    engine::log("reply result %d", replyInt(reply, "success"));
}

}  // namespace kelvo
