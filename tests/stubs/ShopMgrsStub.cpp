// The shop-side managers' answers to the shop messages until they land:
// recorded; the rows are the ones a test sets.
#include <json/value.h>

#include "shop/EMoneyShopMgr.h"
#include "shop/LotteryMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// One answer serves all goods: the object's own fields are not read, and the call leaves no
// journal line.
int EMONEYSHOP_GOODS::GetFinalPrice() const {
    return static_cast<int>(stubs::intAnswer("EMONEYSHOP_GOODS::GetFinalPrice"));
}

// The id is part of the answer's key, so different goods can have different rows: id 12 looks up
// "CEMoneyShopMgr::GetGoodsInfo 12", with one space. An id with no answer gives null. The row
// stays the test's own; nothing here frees it.
EMONEYSHOP_GOODS* CEMoneyShopMgr::GetGoodsInfo(int goodsId) {
    return static_cast<EMONEYSHOP_GOODS*>(
        stubs::pointerAnswer("CEMoneyShopMgr::GetGoodsInfo " + std::to_string(goodsId)));
}

// Keyed by promotion id under its own name, so promotion 12 and goods 12 do not collide.
PROMOTIONS_GOOD_INFO* CEMoneyShopMgr::GetPromotionsGoodInfo(int promotionId) {
    return static_cast<PROMOTIONS_GOOD_INFO*>(
        stubs::pointerAnswer("CEMoneyShopMgr::GetPromotionsGoodInfo " + std::to_string(promotionId)));
}

void CEMoneyShopMgr::setRefreshCost(int cost) { stubs::record("CEMoneyShopMgr::setRefreshCost", cost); }

void CEMoneyShopMgr::OnReceivePromotions(const Json::Value& promotions) {
    stubs::record("CEMoneyShopMgr::OnReceivePromotions", stubs::jsonText(promotions));
}

void CEMoneyShopMgr::s2c_shopDisplayData(const Json::Value& reply) {
    stubs::record("CEMoneyShopMgr::s2c_shopDisplayData", stubs::jsonText(reply));
}

void CEMoneyShopMgr::OnReceiveEvent(const Json::Value& reply) {
    stubs::record("CEMoneyShopMgr::OnReceiveEvent", stubs::jsonText(reply));
}

// No row is changed by the purchase; the goods id comes first, then the count.
void CEMoneyShopMgr::OnReceiveBuyGoodsSuccess(int goodsId, int count) {
    stubs::record("CEMoneyShopMgr::OnReceiveBuyGoodsSuccess", goodsId, count);
}

void CEMoneyShopMgr::OnReceiveBuyPromotionsGoodsSuccess(int promotionId) {
    stubs::record("CEMoneyShopMgr::OnReceiveBuyPromotionsGoodsSuccess", promotionId);
}

void CLotteryMgr::OnGetReward(const Json::Value& reply) {
    stubs::record("CLotteryMgr::OnGetReward", stubs::jsonText(reply));
}

}  // namespace kelvo
