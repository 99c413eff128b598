/*
 * Requests entry to the boss fight and, on a reply without an error, opens scene 16.
 */
#include "net/messages/NetPassWorldPassEnter.h"

#include <json/value.h>

#include "shell/ui/UIMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kEnterShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPassWorldPassEnter::NetPassWorldPassEnter() : NetFamily(kRoute, kEnterShape) {}

void NetPassWorldPassEnter::request() { send(Json::Value()); }

void NetPassWorldPassEnter::onSuccess(Json::Value& reply) {
    // The manager takes the reply before the switch, so scene 16 starts with the data in place.
    WorldBossMgr::GetInstance()->OnRecevieEnterPass(reply);
    UIMgr::GetInstance()->ReplaceScene(16, 0, 1, true);
}

}  // namespace kelvo
