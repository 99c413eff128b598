/*
 * Takes pushed role values into the game singleton, then updates the player info; the other order
 * would show the old values.
 */
#include "net/messages/NetOnUpdateRoleInfo.h"

#include <json/value.h>

#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnUpdateRoleInfo::NetOnUpdateRoleInfo() : NetFamily(kRoute, kPushShape) {}

void NetOnUpdateRoleInfo::onSuccess(Json::Value& push) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    game->OnReceiveRoleData(push, false);
    game->UpdatePlayerInfo();
}

}  // namespace kelvo
