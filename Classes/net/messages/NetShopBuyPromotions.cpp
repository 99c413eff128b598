/*
 * Buys one promotion by id and, on success, reports a gem purchase and informs the shop manager.
 * The id comes from the answered request, not from the reply.
 */
#include "net/messages/NetShopBuyPromotions.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/platform/PlatBridge.h"
#include "shop/EMoneyShopMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kBuyShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kGems = 2;
}  // namespace

NetShopBuyPromotions::NetShopBuyPromotions() : NetFamily(kRoute, kBuyShape) {}

void NetShopBuyPromotions::request(int promotionId) {
    Json::Value body(Json::objectValue);
    body["id"] = promotionId;
    send(body);
}

void NetShopBuyPromotions::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetShopBuyPromotions::onSuccess(Json::Value& reply) {
    const int promotionId = replyInt(sentRequest(reply), "id");
    CEMoneyShopMgr* shop = CEMoneyShopMgr::GetInstance();
    // Looked up before the manager hears of the purchase, so the report uses the price held until
    // then. The count is 1, as the request has none; an unknown promotion only skips the report.
    if (const PROMOTIONS_GOOD_INFO* info = shop->GetPromotionsGoodInfo(promotionId); info && info->moneyType == kGems)
        Analytics_BuyItemWithECoin(info->promotions_id, 1, static_cast<double>(info->price));
    shop->OnReceiveBuyPromotionsGoodsSuccess(promotionId);
}

}  // namespace kelvo
