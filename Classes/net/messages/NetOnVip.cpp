/*
 * Sets the VIP manager's value from the push's "vip" field, the only one read here.
 */
#include "net/messages/NetOnVip.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/VipMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnVip::NetOnVip() : NetFamily(kRoute, kPushShape) {}

void NetOnVip::onSuccess(Json::Value& reply) { CVipMgr::GetInstance()->SetVipInfo(replyInt(reply, "vip")); }

}  // namespace kelvo
