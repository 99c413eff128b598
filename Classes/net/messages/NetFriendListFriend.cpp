/*
 * Fetches the friends and rebuilds the local list from the reply. One reply feeds two owners: the
 * friend library takes the friends and their maximum, the dungeon manager the pass scores. The
 * view is refreshed last, when both are filled.
 */
#include "net/messages/NetFriendListFriend.h"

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

NetFriendListFriend::NetFriendListFriend() : NetFamily(kRoute, kShape) {}

void NetFriendListFriend::request() { send(Json::Value()); }

void NetFriendListFriend::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    // Without a friend library the whole reply is dropped, the dungeon manager's share included.
    if (!friends) return;
    friends->ClearFriendList();
    const Json::Value& list = replyMember(reply, "friend");
    // If "friend" is not an array the list stays empty, while the scores and the maximum below are
    // still applied.
    if (list.isArray()) {
        for (const Json::Value& element : list) {
            // The id key differs by list: "friend_id" here, "user_id" in search results.
            FriendInfo* info = FriendInfo::fromElement(element, "friend_id");
            info->lastLogout = replyUInt(element, "last_logout");
            info->online = replyBool(element, "online");
            friends->addFriendList(info);
        }
    }
    DungeonInfoMgr::GetInstance()->s2c_rank(replyContainer(reply, "friend_pass"));
    DungeonInfoMgr::GetInstance()->s2c_total(replyContainer(reply, "total_pass"));
    friends->SetMaxFriend(replyInt(reply, "max_friend"));
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
