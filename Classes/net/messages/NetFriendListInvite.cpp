/*
 * Fetches the friend requests the player received and rebuilds the friend library's list of them.
 * The toolbar warning is raised only when at least one request came.
 */
#include "net/messages/NetFriendListInvite.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendListInvite::NetFriendListInvite() : NetFamily(kRoute, kShape) {}

void NetFriendListInvite::request() { send(Json::Value()); }

void NetFriendListInvite::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    friends->ClearFriendRequest();
    const Json::Value& list = replyMember(reply, "invite");
    // The old requests are already gone here, so an empty list leaves none stored and returns
    // before the warning and the view update.
    if (!list.isArray() || list.empty()) return;
    for (const Json::Value& element : list) {
        // Built from the request's own "id", the key NetFriendReply answers with; the inviter's id
        // is kept beside it.
        FriendInfo* info = FriendInfo::fromElement(element, "id");
        info->inviterId = replyInt(element, "invite_id");
        friends->addFriendRequest(info);
    }
    friends->AddToolBarWarningStatus(1);
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
