/*
 * Hands a pushed ticker message whole to the scroll message manager; its shape asks for no success
 * member, as a push answers no request.
 */
#include "net/messages/NetScrollMessage.h"

#include <json/value.h>

#include "shop/ScrollMessageMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetScrollMessage::NetScrollMessage() : NetFamily(kRoute, kShape) {}

void NetScrollMessage::request() { send(Json::Value()); }

void NetScrollMessage::onSuccess(Json::Value& reply) { ScrollMessageMgr::GetInstance()->s2c_msg(reply); }

}  // namespace kelvo
