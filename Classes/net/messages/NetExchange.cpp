/*
 * Sends an exchange code through the NetFamily base and confirms a successful redemption with a
 * tip.
 */
#include "net/messages/NetExchange.h"

#include <json/value.h>

#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kExchangeShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetExchange::NetExchange() : NetFamily(kRoute, kExchangeShape) {}

void NetExchange::request(const char* code) {
    Json::Value body(Json::objectValue);
    body["code"] = code ? code : "";
    send(body);
}

// Reads nothing from the reply: the error and success checks are left to the shape given to the
// base.
void NetExchange::onSuccess(Json::Value& reply) {
    (void)reply;
    TipBox(CStringMgr::Instance()->GetStr("STR_EXCHANGE_SUC"), true);
}

}  // namespace kelvo
