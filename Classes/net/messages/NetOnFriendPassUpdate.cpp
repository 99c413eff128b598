/*
 * Hands a pushed friend score whole to the dungeon manager; no field is read here, and NetFamily
 * does the route registration.
 */
#include "net/messages/NetOnFriendPassUpdate.h"

#include <json/value.h>

#include "world/DungeonInfoMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnFriendPassUpdate::NetOnFriendPassUpdate() : NetFamily(kRoute, kShape) {}

void NetOnFriendPassUpdate::onSuccess(Json::Value& reply) { DungeonInfoMgr::GetInstance()->s2c_update(reply); }

}  // namespace kelvo
