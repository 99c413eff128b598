// The gem-shop manager. Only what its callers so far use is declared here.
#pragma once

#include <string>

#include "shell/Subject.h"

namespace Json {
class Value;
}

namespace kelvo {

// A goods row of the shop table.
struct EMONEYSHOP_GOODS {
    int id = 0;
    int moneyType = 0;  // 1 coins, 2 gems, 3 real money, 4 Lumo soul
    // The price after the running discount.
    int GetFinalPrice() const;
};

// A promotion on show.
struct PROMOTIONS_GOOD_INFO {
    int id = 0;
    int moneyType = 0;  // as the goods' currency type
    int price = 0;
    int promotions_id = 0;
};

class CEMoneyShopMgr : public Subject {
public:
    static CEMoneyShopMgr* GetInstance();

    // The version of the shop's own cache (0 without one).
    int GetDocVer();
    // The update answer of "shop_version": its table, or the cache.
    void OnReceiveUpdateInfo(Json::Value& answer);
    // The first purchase was made (the login reply's "first").
    void setFirstPaid(bool paid);
    // Asks the server for the running promotions.
    void ReqPromotions();
    void SetPromotionFlushHours(const std::string& hours);
    // Buys the promotion goods on show.
    void ReqBuyPromotionsGoods();
    // Asks for a fresh set of promotions.
    void ReqFlushPromotions();
    // Remembers the goods the buy-amount dialog sells next.
    void SetBuyGoods(int goodsId);

    // shop messages
    // The row of that goods id, or null.
    EMONEYSHOP_GOODS* GetGoodsInfo(int goodsId);
    // The promotion of that id, or null.
    PROMOTIONS_GOOD_INFO* GetPromotionsGoodInfo(int promotionId);
    // Gems a new promotion list costs.
    void setRefreshCost(int cost);
    // A new promotion list (an array, maybe empty).
    void OnReceivePromotions(const Json::Value& promotions);
    void s2c_shopDisplayData(const Json::Value& reply);
    void OnReceiveEvent(const Json::Value& reply);
    void OnReceiveBuyGoodsSuccess(int goodsId, int count);
    void OnReceiveBuyPromotionsGoodsSuccess(int promotionId);
    // Clears the per-account state.
    void Reset();
    // The role data's shop cost; isLogin marks the account check.
    void SetShopCost(int cost, bool isLogin);

    // ---- main toolbar ----
    // True while a promotion list the player has not looked at is on show.
    bool JudgePromotionsFlushFlag();
    // Asks for the shop's display data; the shop opens on the reply.
    void c2s_shopDisplayData();
};

}  // namespace kelvo
