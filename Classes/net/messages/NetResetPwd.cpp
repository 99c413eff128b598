/*
 * Sends a password change as three texts and, on success, shows a tip and sends the
 * password-change screen back. The screen is looked up in the game singleton when the reply comes,
 * so none is kept here.
 */
#include "net/messages/NetResetPwd.h"

#include <json/value.h>

#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kResetShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
// Json::Value must not be built from a null char pointer, so null becomes an empty text.
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

NetResetPwd::NetResetPwd() : NetFamily(kRoute, kResetShape) {}

void NetResetPwd::request(const char* user, const char* oldPassword, const char* newPassword) {
    Json::Value body(Json::objectValue);
    body["email"] = orEmpty(user);
    body["oldPwd"] = orEmpty(oldPassword);
    body["newPwd"] = orEmpty(newPassword);
    send(body);
}

void NetResetPwd::onSuccess(Json::Value& reply) {
    (void)reply;
    // The tip does not depend on the screen: with none registered the cast gives null and only the
    // tip shows.
    TipBox(CStringMgr::Instance()->GetStr("STR_RESET_PWD_OK"), true);
    // Only the password-change screen registers itself here; any layer
    // leaves through its own back operation.
    if (auto* screen = dynamic_cast<QMyLayer*>(GameSingleton::shareGameSingleton()->getResetPwdLayer()))
        screen->OnOperBack();
}

}  // namespace kelvo
