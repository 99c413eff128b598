/*
 * Accepts or refuses one friend request and takes it off the local list once the server confirms.
 * The reply is paired with its own request, which supplies the id to remove.
 */
#include "net/messages/NetFriendReply.h"

#include <json/value.h>

#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shell/ui/TipBox.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendReply::NetFriendReply() : NetFamily(kRoute, kShape) {}

void NetFriendReply::request(int requestId, bool accept) {
    Json::Value body(Json::objectValue);
    body["id"] = requestId;
    body["reply"] = accept ? 1 : 0;
    send(body);
}

void NetFriendReply::netReceiveHandle(Json::Value& message) {
    // onSuccess relies on this check when it dereferences the lookup.
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetFriendReply::onSuccess(Json::Value& reply) {
    // The shape sets no error policy, so the tip is shown here; the request stays listed.
    if (logReplyError(reply, routeText())) {
        TipBox(replyErrorText(reply).c_str(), true);
        return;
    }
    if (replyInt(reply, "success") == 0) return;
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    // Both answers end alike: request(7, false) sends id 7 with reply 0, and its confirmation
    // deletes request 7, just as an acceptance would.
    friends->DeleteFriendRequest(replyInt(*answeredRequest(reply, routeText()), "id"));
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
