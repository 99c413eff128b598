#include "shop/PaymentMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// Made and reset with the other login managers' stubs.
bool PaymentMgr::IsInIAP() {
    stubs::record("PaymentMgr::IsInIAP");
    return stubs::intAnswer("PaymentMgr::IsInIAP") != 0;
}

}  // namespace kelvo
