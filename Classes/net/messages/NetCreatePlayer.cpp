/*
 * Sends the wish for a new role and, once it is granted, stores the role's name on the device and
 * changes the scene. The name travels as the request's arguments, from request to onSuccess.
 */
#include "net/messages/NetCreatePlayer.h"

#include <json/value.h>

#include "engine/services/UserDefault.h"
#include "shell/platform/PlatBridge.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kCreateShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
constexpr int kOpeningMovieScene = 52;
}  // namespace

NetCreatePlayer::NetCreatePlayer() : NetFamily(kRoute, kCreateShape) {}

void NetCreatePlayer::request(const char* roleName, const char* userName, int sex) {
    const std::string name = roleName ? roleName : "";
    Json::Value body(Json::objectValue);
    body["username"] = name;
    body["account"] = userName ? userName : "";
    body["gender"] = sex;
    // The same name goes to the server and into the kept arguments; it is a copy, so the caller's
    // pointer need not live until the reply.
    send(body, CreatePlayerArgs{name});
}

void NetCreatePlayer::onSuccess(Json::Value& reply) {
    (void)reply;
    Analytics_Event("create_role", nullptr);
    engine::UserDefault& defaults = engine::UserDefault::shared();
    // The name comes from the kept arguments, since the reply is not read.
    defaults.setStringForKey("roleName", lastArgs().roleName);
    defaults.flush();
    UIMgr::GetInstance()->ReplaceScene(kOpeningMovieScene, 0, 0, true);
}

}  // namespace kelvo
