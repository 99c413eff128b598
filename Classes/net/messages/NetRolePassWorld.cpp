/*
 * Asks for the boss's reward list with a null body and hands the whole reply to the world boss
 * manager, with no success member required.
 */
#include "net/messages/NetRolePassWorld.h"

#include <json/value.h>

#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetRolePassWorld::NetRolePassWorld() : NetFamily(kRoute, kShape) {}

void NetRolePassWorld::request() { send(Json::Value()); }

void NetRolePassWorld::onSuccess(Json::Value& reply) { WorldBossMgr::GetInstance()->OnReceiveRewardList(reply); }

}  // namespace kelvo
