/*
 * Writes a friend's pushed presence and signature into the friend library's record for that user,
 * then has the library update its view.
 */
#include "net/messages/NetOnFriendUpdate.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/data/FriendInfo.h"
#include "shell/GameSingleton.h"
#include "shell/text/KeywordMgr.h"
#include "shop/FriendLib.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnFriendUpdate::NetOnFriendUpdate() : NetFamily(kRoute, kShape) {}

void NetOnFriendUpdate::onSuccess(Json::Value& reply) {
    FriendLib* friends = GameSingleton::shareGameSingleton()->getFriendLib();
    if (!friends) return;
    FriendInfo* info = friends->FetchFriendInfo(replyInt(reply, "user_id"));
    // A user without a record is skipped, and the view is left alone.
    if (!info) return;
    info->online = replyInt(reply, "online") != 0;
    info->signature = replyText(reply, "signatrue");
    // Works on the stored signature itself, so it must come before the view update or the raw text
    // would show.
    CKeywordMgr::GetInstance()->Filte(info->signature);
    friends->UpdateFriendSceneView();
}

}  // namespace kelvo
