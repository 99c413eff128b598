/*
 * Buys a VIP package and, on success, stores the VIP value that the reply carries. The request
 * serves only to sort out messages that do not answer it.
 */
#include "net/messages/NetShopBuyVip.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/VipMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kBuyShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetShopBuyVip::NetShopBuyVip() : NetFamily(kRoute, kBuyShape) {}

void NetShopBuyVip::request(int packageId) {
    Json::Value body(Json::objectValue);
    // The package id travels as "type"; the body has no "id".
    body["type"] = packageId;
    send(body);
}

void NetShopBuyVip::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

// 1 is unlimited VIP, any other value its end time in seconds.
void NetShopBuyVip::onSuccess(Json::Value& reply) { CVipMgr::GetInstance()->SetVipInfo(replyInt(reply, "vip")); }

}  // namespace kelvo
