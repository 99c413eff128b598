/*
 * Buys goods by id and count and, on success, reports gem purchases, stores the bag-full flag and
 * informs the shop manager. Id and count are read from the request that the reply answers, so a
 * second purchase sent meanwhile does not change them.
 */
#include "net/messages/NetShopBuy.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/platform/PlatBridge.h"
#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kBuyShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kGems = 2;
}  // namespace

NetShopBuy::NetShopBuy() : NetFamily(kRoute, kBuyShape) {}

void NetShopBuy::request(int goodsId, int count) {
    Json::Value body(Json::objectValue);
    body["id"] = goodsId;
    body["num"] = count;
    send(body);
}

void NetShopBuy::netReceiveHandle(Json::Value& message) {
    // Other messages on the route end here, so onSuccess has a request of ours to read.
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetShopBuy::onSuccess(Json::Value& reply) {
    // Each reply reports the goods of its own request.
    const Json::Value& sent = sentRequest(reply);
    const int goodsId = replyInt(sent, "id");
    const int count = replyInt(sent, "num");
    CEMoneyShopMgr* shop = CEMoneyShopMgr::GetInstance();
    // Unknown goods only go without the analytics report.
    if (const EMONEYSHOP_GOODS* goods = shop->GetGoodsInfo(goodsId); goods && goods->moneyType == kGems)
        Analytics_BuyItemWithECoin(goodsId, count, static_cast<double>(goods->GetFinalPrice()));
    // Stored before the shop manager is told, so its success handling already finds the new flag.
    GameSingleton::shareGameSingleton()->setBagIsMax(replyBool(reply, "is_max_hero"));
    shop->OnReceiveBuyGoodsSuccess(goodsId, count);
}

}  // namespace kelvo
