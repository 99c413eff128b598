// Store purchases and their receipt checks. Only what its callers so far use
// is declared here.
#pragma once

namespace kelvo {

class PaymentMgr {
public:
    static PaymentMgr* GetInstance();
    PaymentMgr();
    void Reset();
    // The id the server verifies this account's receipts under.
    void OnGetVerifyId(int id);
    // A role has logged in: purchases left unverified are sent again.
    void OnUserLogin();
};

}  // namespace kelvo
