/*
 * Removes the friend named by a pushed "id" from the friend library, then refreshes the view so
 * that it no longer shows the entry. Without a library the push is ignored.
 */
#include "net/messages/NetOnDeleteFriend.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnDeleteFriend::NetOnDeleteFriend() : NetFamily(kRoute, kShape) {}

void NetOnDeleteFriend::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    friends->DeleteFriend(replyInt(reply, "id"));
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
