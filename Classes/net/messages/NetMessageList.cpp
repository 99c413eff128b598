/*
 * Fetches mails from a given id and feeds them one by one into CMailMgr, raising toolbar warnings
 * in FriendLib on the way. Each JSON element is first turned into a list entry by mailListEntry,
 * and the scene is refreshed once at the end.
 */
#include "net/messages/NetMessageList.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/qkJsonReader.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMessageList::NetMessageList() : NetFamily(kRoute, kShape) {}

CMailMgr::MAIL_LIST_INFO mailListEntry(const Json::Value& element) {
    CMailMgr::MAIL_LIST_INFO entry;
    entry.date = replyText(element, "date");
    // The list keeps just whether there is an attachment; its content is not stored in the entry.
    entry.hasAttachment = !replyText(element, "item_info").empty();
    entry.id = replyInt(element, "id");
    entry.read = replyInt(element, "read_flag") != 0;
    entry.kept = replyInt(element, "collection") != 0;
    entry.sendId = replyInt(element, "send_id");
    entry.type = replyInt(element, "type");
    entry.sendName = replyText(element, "send_name");
    // For type 2 the "message" text is itself JSON and needs a second parse. If that fails, the
    // entry is still returned, with enemyName untouched.
    if (entry.type == 2) {
        const std::string text = replyText(element, "message");
        Json::Value report;
        if (qk::readJson(text.data(), text.data() + text.size(), report))
            entry.enemyName = replyText(report, "enemy_name");
    }
    return entry;
}

void NetMessageList::request(int fromId) {
    Json::Value body(Json::objectValue);
    body["id"] = fromId;
    send(body);
}

void NetMessageList::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    // Without a friend library nothing is added and no view is refreshed.
    if (!friends) return;
    const Json::Value& list = replyMember(reply, "message");
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            const CMailMgr::MAIL_LIST_INFO entry = mailListEntry(element);
            // The two warnings are independent: an unread mail with an attachment raises both 4
            // and 2, a read one without raises neither.
            if (entry.hasAttachment) friends->AddToolBarWarningStatus(4);
            if (!entry.read) friends->AddToolBarWarningStatus(2);
            CMailMgr::GetInstance()->AddMaliListInfo(entry);
        }
    }
    // Also runs when "message" is no array, so the view is refreshed even if no mail came.
    CMailMgr::GetInstance()->UpdateSceneView();
}

}  // namespace kelvo
