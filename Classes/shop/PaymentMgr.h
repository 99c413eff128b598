// The store purchase manager: the waiting indicator asks whether a purchase
// is being verified. The manager itself comes with the shop.
#pragma once

namespace kelvo {

class PaymentMgr {
public:
    // Made on first use; never null.
    static PaymentMgr* GetInstance();
    // True from sending a store receipt until its verification reply.
    bool IsInIAP();
};

}  // namespace kelvo
