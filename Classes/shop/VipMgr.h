// The VIP manager. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class CVipMgr {
public:
    static CVipMgr* GetInstance();
    // Buys the VIP package with that id.
    void RequestBuyVip(int packageId);
};

}  // namespace kelvo
