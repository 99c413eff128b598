/*
 * Hands the pushed promotions to the shop manager, passing the body through replyAsList first
 * rather than as the raw value.
 */
#include "net/messages/NetOnPromotions.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnPromotions::NetOnPromotions() : NetFamily(kRoute, kPushShape) {}

// The body is the list itself.
void NetOnPromotions::onSuccess(Json::Value& reply) {
    CEMoneyShopMgr::GetInstance()->OnReceivePromotions(replyAsList(reply));
}

}  // namespace kelvo
