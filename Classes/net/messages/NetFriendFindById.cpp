/*
 * Looks a player up by id and puts the answer into the friend library's search results. The search
 * by name shares showFoundPlayer, so a change there affects both.
 */
#include "net/messages/NetFriendFindById.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendFindById::NetFriendFindById() : NetFamily(kRoute, kShape) {}

void NetFriendFindById::request(int userId) {
    Json::Value body(Json::objectValue);
    body["id"] = userId;
    send(body);
}

void showFoundPlayer(const Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    // Cleared first so that results of an earlier search do not stay beside the new one.
    friends->ClearFriendQuery();
    // The key is spelled "serach" in NetFriendGetRandom too; it has to match the reply, so it
    // cannot be changed on this side alone.
    friends->addFriendQuery(FriendInfo::fromElement(replyObject(reply, "serach"), "user_id"));
    friends->UpdateFriendSceneView();
}

void NetFriendFindById::onSuccess(Json::Value& reply) { showFoundPlayer(reply); }

}  // namespace kelvo
