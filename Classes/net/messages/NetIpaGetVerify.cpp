/*
 * Asks for a verification id, sending a null JSON body because there are no parameters, and passes
 * the reply's "accid" to PaymentMgr as an int.
 */
#include "net/messages/NetIpaGetVerify.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/PaymentMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kVerifyShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetIpaGetVerify::NetIpaGetVerify() : NetFamily(kRoute, kVerifyShape) {}

void NetIpaGetVerify::request() { send(Json::Value()); }

void NetIpaGetVerify::onSuccess(Json::Value& reply) {
    PaymentMgr::GetInstance()->OnGetVerifyId(replyInt(reply, "accid"));
}

}  // namespace kelvo
