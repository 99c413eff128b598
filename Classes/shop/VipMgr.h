// The VIP level and its purchase rewards. Only what its callers so far use
// is declared here.
#pragma once

#include <string>

namespace kelvo {

class CVipMgr {
public:
    static CVipMgr* GetInstance();
    CVipMgr();
    // The per-account state (login reset).
    void Reset();
    void SetVipInfo(int level);
    // The server's list of VIP rewards already bought.
    void SetBuyVipRewardInfo(const std::string& info);
    // Buys the VIP package with that id.
    void RequestBuyVip(int packageId);

    // ---- player bar ----
    // Whether the player is VIP now.
    bool GetVipStatus();
};

}  // namespace kelvo
