#include "shop/PaymentMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

PaymentMgr* PaymentMgr::GetInstance() {
    static PaymentMgr instance;
    return &instance;
}

bool PaymentMgr::IsInIAP() {
    stubs::record("PaymentMgr::IsInIAP");
    return stubs::intAnswer("PaymentMgr::IsInIAP") != 0;
}

}  // namespace kelvo
