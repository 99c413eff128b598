/*
 * Refuses all pending friend requests with a single message that has a null body, and empties the
 * local list only after the server confirms.
 */
#include "net/messages/NetFriendRefuseAll.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendRefuseAll::NetFriendRefuseAll() : NetFamily(kRoute, kShape) {}

void NetFriendRefuseAll::request() { send(Json::Value()); }

void NetFriendRefuseAll::onSuccess(Json::Value& reply) {
    if (logReplyError(reply, routeText())) return;
    // The shape has no success test, so it is made here; with a "success" of 0 the local requests
    // stay.
    if (replyInt(reply, "success") == 0) return;
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    friends->ClearFriendRequest();
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
