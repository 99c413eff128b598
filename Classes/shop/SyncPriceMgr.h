// The price manager, reached through Singleton<SyncPriceMgr>. Only what its
// callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class SyncPriceMgr {
public:
    // The version of the price document (0 without one).
    int GetDocVer();
    // The update answer of "price_version".
    void OnReceiveUpdateInfo(Json::Value& answer);
    // The premium-currency cost of a price entry.
    int GetGemCost(int entry);
};

}  // namespace kelvo
