/*
 * Sends an invitation code and, when it is accepted, shows the server's note and publishes the
 * inviter's name through the invitation manager.
 */
#include "net/messages/NetGetInvited.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shell/ui/TipBox.h"
#include "shop/InvitationMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, false, NetSuccessTest::None, "success", 21};
}  // namespace

NetGetInvited::NetGetInvited() : NetFamily(kRoute, kShape) {}

namespace {
constexpr int kInvitedEvent = 50;
}  // namespace

void NetGetInvited::request(const char* code) {
    Json::Value body(Json::objectValue);
    body["code"] = code ? code : "";
    send(body);
}

void NetGetInvited::onSuccess(Json::Value& reply) {
    const std::string note = replyText(reply, "msg");
    // A reply without a note shows no tip, but the name is still updated.
    if (!note.empty()) TipBox(note.c_str(), false);
    InvitationMgr* invitation = InvitationMgr::GetInstance();
    // The name is handed over before the event goes out, so observers are not called ahead of the
    // update.
    invitation->updateInviteData(replyText(replyMember(reply, "invited"), "invite_name"));
    invitation->NotifyObserver(kInvitedEvent, 0);
}

}  // namespace kelvo
