/*
 * Sends a receipt body built elsewhere and passes the server's verdict to PaymentMgr.
 */
#include "net/messages/NetIpaAppStoreVerifyReceipt.h"

#include <json/value.h>

#include "shop/PaymentMgr.h"

namespace kelvo {

namespace {
// The payment manager reads "status" and "error" itself.
constexpr NetReplyShape kReceiptShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetIpaAppStoreVerifyReceipt::NetIpaAppStoreVerifyReceipt() : NetFamily(kRoute, kReceiptShape) {}

void NetIpaAppStoreVerifyReceipt::request(const Json::Value& body) { send(body); }

// Calls the base delegate directly instead of NetFamily's handling, so a refusal is not filtered
// out by the shape and still reaches the payment manager.
void NetIpaAppStoreVerifyReceipt::netReceiveHandle(Json::Value& message) {
    if (!answersOurRequest(message, kRoute)) return;
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    PaymentMgr::GetInstance()->OnGetVerifyResult(message);
}

}  // namespace kelvo
