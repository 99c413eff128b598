/*
 * Deletes a friend on the server first and locally only after the reply confirms it. The reply is
 * paired with the request that caused it, because the id to remove is read from what was sent.
 */
#include "net/messages/NetFriendDelete.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"
#include "world/DungeonInfoMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendDelete::NetFriendDelete() : NetFamily(kRoute, kShape) {}

void NetFriendDelete::request(int userId) {
    Json::Value body(Json::objectValue);
    body["friend_id"] = userId;
    send(body);
}

void NetFriendDelete::netReceiveHandle(Json::Value& message) {
    // onSuccess dereferences this same lookup without a test, so a reply with no matching request
    // has to stop here.
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetFriendDelete::onSuccess(Json::Value& reply) {
    // The shape sets no error policy and no success test, so both are checked here; an error or a
    // "success" of 0 keeps the friend.
    if (logReplyError(reply, routeText())) return;
    if (replyInt(reply, "success") == 0) return;
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    // The id this reply's own request sent, for the set and the score lists.
    const int userId = replyInt(*answeredRequest(reply, routeText()), "friend_id");
    friends->DeleteFriend(userId);
    friends->SaveFriendTableViewPos();
    DungeonInfoMgr::GetInstance()->delFriendInfo(userId);
}

}  // namespace kelvo
