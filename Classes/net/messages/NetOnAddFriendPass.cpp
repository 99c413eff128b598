/*
 * Passes a pushed friend's scores to DungeonInfoMgr as received, without checking or converting
 * any field here.
 */
#include "net/messages/NetOnAddFriendPass.h"

#include <json/value.h>

#include "world/DungeonInfoMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnAddFriendPass::NetOnAddFriendPass() : NetFamily(kRoute, kShape) {}

void NetOnAddFriendPass::onSuccess(Json::Value& reply) { DungeonInfoMgr::GetInstance()->s2c_add(reply); }

}  // namespace kelvo
