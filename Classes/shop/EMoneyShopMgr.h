// The gem-shop manager. Only what its callers so far use is declared here.
#pragma once

#include <string>

#include "shell/Subject.h"

namespace Json {
class Value;
}

namespace kelvo {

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
