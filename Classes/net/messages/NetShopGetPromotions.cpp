/*
 * Asks for the promotions and passes the refresh price and the list to the shop manager.
 */
#include "net/messages/NetShopGetPromotions.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
// Whatever comes goes to the manager; "error" is not read.
constexpr NetReplyShape kListShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetShopGetPromotions::NetShopGetPromotions() : NetFamily(kRoute, kListShape) {}

void NetShopGetPromotions::request() { send(Json::Value()); }

void NetShopGetPromotions::onSuccess(Json::Value& reply) {
    CEMoneyShopMgr* shop = CEMoneyShopMgr::GetInstance();
    // The price goes in before the list, so the manager already holds it when it handles the new
    // promotions.
    shop->setRefreshCost(replyInt(reply, "cost"));
    shop->OnReceivePromotions(replyList(reply, "promotions"));
}

}  // namespace kelvo
