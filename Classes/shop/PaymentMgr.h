// Store purchases and their receipt checks. Only what its callers so far use
// is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class PaymentMgr {
public:
    // Made on first use; never null.
    static PaymentMgr* GetInstance();
    PaymentMgr();
    void Reset();
    // The id the server verifies this account's receipts under.
    void OnGetVerifyId(int id);
    // A role has logged in: purchases left unverified are sent again.
    void OnUserLogin();
    // True from sending a store receipt until its verification reply.
    bool IsInIAP();

    // receipt messages
    // Every answer to a receipt we sent, whatever it holds.
    void OnGetVerifyResult(const Json::Value& reply);
    // ---- debug console ----
    // Finishes (consumes) the store's pending purchase of the product.
    void PayEnd(const char* productId);
};

}  // namespace kelvo
