/*
 * Hands the pushed boss values whole to the world boss manager, which also takes the player's own
 * values from NetOnPassWorldUp.
 */
#include "net/messages/NetOnWorldBoss.h"

#include <json/value.h>

#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnWorldBoss::NetOnWorldBoss() : NetFamily(kRoute, kShape) {}

void NetOnWorldBoss::onSuccess(Json::Value& reply) { WorldBossMgr::GetInstance()->OnReceiveBossInfo(reply); }

}  // namespace kelvo
