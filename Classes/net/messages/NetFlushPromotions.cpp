/*
 * Asks for a promotion list with a null body and hands the answer to the gem shop manager.
 */
#include "net/messages/NetFlushPromotions.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kListShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFlushPromotions::NetFlushPromotions() : NetFamily(kRoute, kListShape) {}

void NetFlushPromotions::request() { send(Json::Value()); }

void NetFlushPromotions::onSuccess(Json::Value& reply) {
    // The manager gets only the list under "promotions", not the reply around it.
    CEMoneyShopMgr::GetInstance()->OnReceivePromotions(replyList(reply, "promotions"));
}

}  // namespace kelvo
