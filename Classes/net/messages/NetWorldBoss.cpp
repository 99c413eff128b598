/*
 * Requests the world-boss data with a null body, then passes the "role" and "boss" parts of the
 * reply to WorldBossMgr.
 */
#include "net/messages/NetWorldBoss.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shell/ui/UIMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
// "error" is not read: the screen opens whatever came.
constexpr NetReplyShape kWorldBossShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetWorldBoss::NetWorldBoss() : NetFamily(kRoute, kWorldBossShape) {}

void NetWorldBoss::request() { send(Json::Value()); }

void NetWorldBoss::onSuccess(Json::Value& reply) {
    // Both parts are handed over before the scene change, so the new screen is opened after the
    // manager received them.
    WorldBossMgr::GetInstance()->OnRecevieMyInfo(replyObject(reply, "role"));
    WorldBossMgr::GetInstance()->OnReceiveBossInfo(replyObject(reply, "boss"));
    UIMgr::GetInstance()->ReplaceScene(21, 0, 0, true);
}

}  // namespace kelvo
