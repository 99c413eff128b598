/*
 * Turns a pushed friend request into a record in the friend library, then raises a toolbar warning
 * and updates the friend view.
 */
#include "net/messages/NetOnInvite.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnInvite::NetOnInvite() : NetFamily(kRoute, kShape) {}

void NetOnInvite::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    // Checked before the record is made, so none is created without a library to take it.
    if (!friends) return;
    // The record is built on "id", so the sender's "user_id" has to be stored separately.
    FriendInfo* info = FriendInfo::fromElement(reply, "id");
    info->inviterId = replyInt(reply, "user_id");
    friends->addFriendRequest(info);
    friends->AddToolBarWarningStatus(1);
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
