/*
 * Sends a new account's name, password, mail and device fields, and on success stores the account
 * on the device and opens role creation. The name and password sent are kept as the request's
 * arguments, because onSuccess takes them from there and not from the reply.
 */
#include "net/messages/NetRegisterUser.h"

#include <json/value.h>

#include "engine/base/Macros.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kRegisterShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::EqualsOne, "success", 21};
constexpr int kRoleCreationScene = 51;
// A std::string must not be built from a null pointer, which RegisterArgs would otherwise do.
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

void addLoginDeviceFields(Json::Value& body) {
    body["phoneType"] = engine::UserDefault::shared().getIntegerForKey("phonePlatform", 0);
    body["package"] = PlatGetPackageName();
    Json::Value device(Json::objectValue);
    device["idfa"] = PlatGetIdfa();
    device["idfv"] = PlatGetIdfv();
    body["device"] = device;
}

NetRegisterUser::NetRegisterUser() : NetFamily(kRoute, kRegisterShape) {}

void NetRegisterUser::request(const char* user, const char* password, const char* mail) {
    Json::Value body(Json::objectValue);
    body["userName"] = orEmpty(user);
    body["password"] = orEmpty(password);
    body["mail"] = orEmpty(mail);
    addLoginDeviceFields(body);
    // Only the user and password are kept for onSuccess; the mail is not needed after sending.
    send(body, RegisterArgs{orEmpty(user), orEmpty(password)});
}

void NetRegisterUser::onSuccess(Json::Value& reply) {
    (void)reply;
    Analytics_Event("create_account", nullptr);
    Analytics_OnUserRegister();
    engine::UserDefault& defaults = engine::UserDefault::shared();
    // No role exists yet, so a text from the string table fills its name.
    defaults.setStringForKey("roleName", CStringMgr::Instance()->GetStr("STR_CLICK_BUILD_ROLE"));
    defaults.setStringForKey("userName", lastArgs().user);
    // A failed store is only logged: the account already exists on the server, so the flow goes on
    // without a kept password.
    if (!CredentialStore::Shared().Put("userPwd", lastArgs().password))
        engine::log("NetRegisterUser: the password could not be sealed; it is not kept");
    // Written out before the scene changes, so the account is kept even if the app closes during
    // role creation.
    defaults.flush();
    UIMgr::GetInstance()->ReplaceScene(kRoleCreationScene, 0, 0, true);
}

}  // namespace kelvo
