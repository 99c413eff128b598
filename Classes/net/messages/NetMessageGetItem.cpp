/*
 * Takes the attachment of one mail and reports that mail's id to CMailMgr. The id is read back
 * from the echoed request, so several requests may be under way at once.
 */
#include "net/messages/NetMessageGetItem.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMessageGetItem::NetMessageGetItem() : NetFamily(kRoute, kShape) {}

void NetMessageGetItem::request(int mailId) {
    Json::Value body(Json::objectValue);
    body["id"] = mailId;
    send(body);
}

void NetMessageGetItem::netReceiveHandle(Json::Value& message) {
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

// Needs the lookup to be non-null, which netReceiveHandle checks before passing the message on.
void NetMessageGetItem::onSuccess(Json::Value& reply) {
    CMailMgr::GetInstance()->OnGetMailItems(replyInt(*answeredRequest(reply, routeText()), "id"));
}

}  // namespace kelvo
