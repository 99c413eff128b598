/*
 * Hands the player's pushed boss values whole to the world boss manager; no field is read here.
 */
#include "net/messages/NetOnPassWorldUp.h"

#include <json/value.h>

#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnPassWorldUp::NetOnPassWorldUp() : NetFamily(kRoute, kShape) {}

void NetOnPassWorldUp::onSuccess(Json::Value& reply) { WorldBossMgr::GetInstance()->OnRecevieMyInfo(reply); }

}  // namespace kelvo
