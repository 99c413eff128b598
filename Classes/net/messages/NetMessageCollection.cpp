/*
 * Marks a combat report as kept or not, and applies the change locally from the echoed request, so
 * the reply need not repeat the id or the flag. Messages that answer no request are dropped in
 * netReceiveHandle, which lets onSuccess dereference the lookup unchecked.
 */
#include "net/messages/NetMessageCollection.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMessageCollection::NetMessageCollection() : NetFamily(kRoute, kShape) {}

void NetMessageCollection::request(int mailId, int keep) {
    Json::Value body(Json::objectValue);
    body["id"] = mailId;
    body["collection"] = keep;
    send(body);
}

void NetMessageCollection::netReceiveHandle(Json::Value& message) {
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetMessageCollection::onSuccess(Json::Value& reply) {
    const Json::Value& sent = *answeredRequest(reply, routeText());
    CMailMgr::GetInstance()->UpdateCombatReportListInfo(replyInt(sent, "id"), replyInt(sent, "collection") != 0);
}

}  // namespace kelvo
