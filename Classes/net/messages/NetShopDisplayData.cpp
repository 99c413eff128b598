/*
 * Asks for the shop's display data with a null body and passes the whole reply to the shop
 * manager, which does the reading; no success member is required.
 */
#include "net/messages/NetShopDisplayData.h"

#include <json/value.h>

#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kWholeShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetShopDisplayData::NetShopDisplayData() : NetFamily(kRoute, kWholeShape) {}

void NetShopDisplayData::request() { send(Json::Value()); }

void NetShopDisplayData::onSuccess(Json::Value& reply) { CEMoneyShopMgr::GetInstance()->s2c_shopDisplayData(reply); }

}  // namespace kelvo
