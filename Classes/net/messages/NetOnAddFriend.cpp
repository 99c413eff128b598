/*
 * Turns a pushed friend into a FriendInfo, adds it to the friend library and refreshes the friend
 * view. Without a library the push is dropped.
 */
#include "net/messages/NetOnAddFriend.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnAddFriend::NetOnAddFriend() : NetFamily(kRoute, kShape) {}

void NetOnAddFriend::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    // The id is under "friend_id" here. Logout time and online state are set before the entry
    // joins the list.
    FriendInfo* info = FriendInfo::fromElement(reply, "friend_id");
    info->lastLogout = replyUInt(reply, "last_logout");
    info->online = replyBool(reply, "online");
    friends->addFriendList(info);
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
