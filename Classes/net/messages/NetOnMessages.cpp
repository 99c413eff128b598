/*
 * Stores pushed mails, each as a list entry and a detail under the same id, then raises toolbar
 * warnings and updates the mail view.
 */
#include "net/messages/NetOnMessages.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/messages/NetMessageList.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"
#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnMessages::NetOnMessages() : NetFamily(kRoute, kShape) {}

void NetOnMessages::onSuccess(Json::Value& reply) {
    bool anyAttachment = false;
    // A body that is not an array adds no mail, yet the steps after the loop still run.
    if (reply.isArray()) {
        for (const Json::Value& element : reply) {
            const CMailMgr::MAIL_LIST_INFO entry = mailListEntry(element);
            anyAttachment = anyAttachment || entry.hasAttachment;
            CMailMgr::GetInstance()->AddMaliListInfo(entry);
            CMailMgr::MAIL_DETAIL_INFO detail;
            detail.id = entry.id;
            detail.message = replyText(element, "message");
            CMailMgr::GetInstance()->AddMailDetailInfo(detail);
        }
    }
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    // The mails are already stored here; only the warnings and the view update are skipped.
    if (!friends) return;
    // Raised once for the batch: three mails, two with attachments, give warning 4 a single time,
    // then warning 2.
    if (anyAttachment) friends->AddToolBarWarningStatus(4);
    friends->AddToolBarWarningStatus(2);
    CMailMgr::GetInstance()->UpdateSceneView();
}

}  // namespace kelvo
