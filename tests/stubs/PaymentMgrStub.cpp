#include "shop/PaymentMgr.h"

#include <json/value.h>

#include "stubs/StubJournal.h"

namespace kelvo {

// Made and reset with the other login managers' stubs.
bool PaymentMgr::IsInIAP() {
    stubs::record("PaymentMgr::IsInIAP");
    return stubs::intAnswer("PaymentMgr::IsInIAP") != 0;
}

void PaymentMgr::OnGetVerifyResult(const Json::Value& reply) {
    stubs::record("PaymentMgr::OnGetVerifyResult", stubs::jsonText(reply));
}

}  // namespace kelvo
