/*
 * Fetches suggested players and shows them in the same query list that the searches by id and by
 * name fill.
 */
#include "net/messages/NetFriendGetRandom.h"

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

NetFriendGetRandom::NetFriendGetRandom() : NetFamily(kRoute, kShape) {}

void NetFriendGetRandom::request() { send(Json::Value()); }

void NetFriendGetRandom::onSuccess(Json::Value& reply) {
    // Returns before the list is cleared, so an error leaves the earlier results in place.
    if (logReplyError(reply, routeText())) return;
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    friends->ClearFriendQuery();
    const Json::Value& list = replyMember(reply, "serach");
    // A value that is not an array adds nobody, but the view is still refreshed and then shows the
    // emptied list.
    if (list.isArray())
        for (const Json::Value& element : list) friends->addFriendQuery(FriendInfo::fromElement(element, "user_id"));
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
