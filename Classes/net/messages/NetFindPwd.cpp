/*
 * Sends an account name and mail address through the NetFamily base and shows a tip when the
 * request succeeded.
 */
#include "net/messages/NetFindPwd.h"

#include <json/value.h>

#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kFindShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetFindPwd::NetFindPwd() : NetFamily(kRoute, kFindShape) {}

void NetFindPwd::request(const char* user, const char* mail) {
    Json::Value body(Json::objectValue);
    body["account"] = user ? user : "";
    body["email"] = mail ? mail : "";
    send(body);
}

// Does no checking of its own: the shape passed to the base names the error policy and the success
// test.
void NetFindPwd::onSuccess(Json::Value& reply) {
    (void)reply;
    TipBox(CStringMgr::Instance()->GetStr("STR_FORGET_PWD_SEND_OK"), true);
}

}  // namespace kelvo
