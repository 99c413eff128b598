/*
 * Adds a pushed world chat line to the chat manager with its sender's name, text and id; the last
 * argument is 0 for every line from here.
 */
#include "net/messages/NetOnWorldMsg.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/ChatMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnWorldMsg::NetOnWorldMsg() : NetFamily(kRoute, kShape) {}

void NetOnWorldMsg::onSuccess(Json::Value& reply) {
    ChatMgr::GetInstance()->AddMsg(replyText(reply, "send_name"), replyText(reply, "msg"), replyInt(reply, "send_id"),
                                   0);
}

}  // namespace kelvo
