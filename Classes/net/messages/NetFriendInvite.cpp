#include "net/messages/NetFriendInvite.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendInvite::NetFriendInvite() : NetFamily(kRoute, kShape) {}

void NetFriendInvite::request(int userId) {
    Json::Value body(Json::objectValue);
    body["invite_id"] = userId;
    // A request the closed link refused leaves the player to be asked again.
    if (!send(body)) return;
    if (FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib()) friends->DeleteFriendQuery(userId);
}

void NetFriendInvite::netReceiveHandle(Json::Value& message) {
    // The screens redraw whatever the answer.
    if (FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib()) friends->UpdateFriendSceneView();
    NetFamily::netReceiveHandle(message);
}

void NetFriendInvite::onSuccess(Json::Value& reply) { (void)reply; }

}  // namespace kelvo
