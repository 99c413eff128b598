/*
 * Sends purchase data built elsewhere and passes the server's verdict to PaymentMgr.
 */
#include "net/messages/NetIpaGooglePayIABVerifyReceipt.h"

#include <json/value.h>

#include "shop/PaymentMgr.h"

namespace kelvo {

namespace {
// The payment manager reads "status" and "error" itself.
constexpr NetReplyShape kReceiptShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetIpaGooglePayIABVerifyReceipt::NetIpaGooglePayIABVerifyReceipt() : NetFamily(kRoute, kReceiptShape) {}

void NetIpaGooglePayIABVerifyReceipt::request(const Json::Value& body) { send(body); }

// Bypasses NetFamily's handling by calling the base delegate directly, so a refusal is not
// filtered out by the shape and still reaches the payment manager.
void NetIpaGooglePayIABVerifyReceipt::netReceiveHandle(Json::Value& message) {
    if (!answersOurRequest(message, kRoute)) return;
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    PaymentMgr::GetInstance()->OnGetVerifyResult(message);
}

}  // namespace kelvo
