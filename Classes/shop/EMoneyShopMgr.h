// The gem-shop manager. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CEMoneyShopMgr {
public:
    static CEMoneyShopMgr* GetInstance();

    // The version of the shop's own cache (0 without one).
    int GetDocVer();
    // The update answer of "shop_version": its table, or the cache.
    void OnReceiveUpdateInfo(Json::Value& answer);
    // Clears the per-account state.
    void Reset();
    // The role data's shop cost; isLogin marks the account check.
    void SetShopCost(int cost, bool isLogin);
};

}  // namespace kelvo
