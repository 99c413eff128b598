/*
 * Sends a name and an identity number, and on success marks the check as done and changes the
 * scene. The reply's members are not read: that it succeeded is all that matters.
 */
#include "net/messages/NetCheckIdCard.h"

#include <json/value.h>

#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kCheckShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
constexpr int kIdChecked = 2;
constexpr int kWorldMapScene = 17;
}  // namespace

NetCheckIdCard::NetCheckIdCard() : NetFamily(kRoute, kCheckShape) {}

void NetCheckIdCard::request(const char* name, const char* idNumber) {
    Json::Value body(Json::objectValue);
    body["userName"] = name ? name : "";
    body["id"] = idNumber ? idNumber : "";
    send(body);
}

void NetCheckIdCard::onSuccess(Json::Value& reply) {
    (void)reply;
    // Stored before the scene change, so the new state is in place when the next scene is asked
    // for.
    GameSingleton::shareGameSingleton()->setIdCardCheck(kIdChecked);
    UIMgr::GetInstance()->ReplaceScene(kWorldMapScene, 0, 0, true);
}

}  // namespace kelvo
