/*
 * Opens one mail and files its content in CMailMgr, either as a combat report that is shown at
 * once or as plain text with an attachment. The reply's "type" decides which, while the mail id
 * comes from the echoed request.
 */
#include "net/messages/NetMessageRead.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMessageRead::NetMessageRead() : NetFamily(kRoute, kShape) {}

void NetMessageRead::request(int mailId) {
    Json::Value body(Json::objectValue);
    body["id"] = mailId;
    send(body);
}

void NetMessageRead::netReceiveHandle(Json::Value& message) {
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetMessageRead::onSuccess(Json::Value& reply) {
    // The mail this reply's own request asked for.
    const int mailId = replyInt(*answeredRequest(reply, routeText()), "id");
    CMailMgr* mail = CMailMgr::GetInstance();
    if (replyInt(reply, "type") == 2) {
        // The report is stored before it is shown, because showCombatReportMail gets just the id.
        // "message" is passed on as a JSON value here, not as text.
        mail->addCombatReportMailInfo(mailId, replyMember(reply, "message"));
        mail->showCombatReportMail(mailId);
        return;
    }
    CMailMgr::MAIL_DETAIL_INFO detail;
    detail.id = mailId;
    detail.itemInfo = replyText(reply, "item_info");
    detail.message = replyText(reply, "message");
    mail->AddMailDetailInfo(detail);
    // Marks the list entry as read and refreshes its attachment flag: an empty "item_info" gives
    // false.
    mail->UpdateMaiListInfo(mailId, true, !detail.itemInfo.empty());
}

}  // namespace kelvo
