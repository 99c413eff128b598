/*
 * Asks for the shop's event with a null body and passes the whole reply to the shop manager,
 * without requiring a success member.
 */
#include "net/messages/NetShopGetEvent.h"

#include <json/value.h>

#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kWholeShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetShopGetEvent::NetShopGetEvent() : NetFamily(kRoute, kWholeShape) {}

void NetShopGetEvent::request() { send(Json::Value()); }

void NetShopGetEvent::onSuccess(Json::Value& reply) { CEMoneyShopMgr::GetInstance()->OnReceiveEvent(reply); }

}  // namespace kelvo
