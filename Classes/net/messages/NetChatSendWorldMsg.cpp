/*
 * Sends a chat line as the "msg" member and reports a "chat" event to the analytics once the
 * server has answered.
 */
#include "net/messages/NetChatSendWorldMsg.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/platform/PlatBridge.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetChatSendWorldMsg::NetChatSendWorldMsg() : NetFamily(kRoute, kShape) {}

void NetChatSendWorldMsg::request(const char* text) {
    Json::Value body(Json::objectValue);
    body["msg"] = text ? text : "";
    send(body);
}

void NetChatSendWorldMsg::onSuccess(Json::Value& reply) {
    // Only a nonzero result counts as a chat; with 0 no event is sent and the player is told
    // nothing here.
    if (replyInt(reply, "result") != 0) Analytics_Event("chat", nullptr);
}

}  // namespace kelvo
