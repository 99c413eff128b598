/*
 * Claims an invitation award and, when the reply goes through, updates that award's row in
 * InvitationMgr and notifies its observers. The row comes from the request echoed with the reply,
 * so no type or condition is stored here between the two.
 */
#include "net/messages/NetInvitationAward.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shop/InvitationMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, false, NetSuccessTest::None, "success", 21};
}  // namespace

NetInvitationAward::NetInvitationAward() : NetFamily(kRoute, kShape) {}

namespace {
constexpr int kAwardEvent = 49;
}  // namespace

void NetInvitationAward::request(int type, int condition) {
    Json::Value body(Json::objectValue);
    body["type"] = type;
    body["condition"] = condition;
    send(body);
}

void NetInvitationAward::netReceiveHandle(Json::Value& message) {
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

// The unchecked dereference is sound because netReceiveHandle has already dropped messages whose
// lookup gives null.
void NetInvitationAward::onSuccess(Json::Value& reply) {
    // The row this reply's own request chose.
    const Json::Value& sent = *answeredRequest(reply, routeText());
    InvitationMgr* invitation = InvitationMgr::GetInstance();
    invitation->updateInvitationAwardData(replyInt(sent, "type"), replyInt(sent, "condition"));
    // Notify after the update, so that observers reading the row find its new state.
    invitation->NotifyObserver(kAwardEvent, 0);
}

}  // namespace kelvo
