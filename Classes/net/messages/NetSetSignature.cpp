#include "net/messages/NetSetSignature.h"

#include <json/value.h>

#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
// The error is a tip and a "result" of 1 still stores the text.
constexpr NetReplyShape kSignatureShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::EqualsOne, "result", 21};
}  // namespace

NetSetSignature::NetSetSignature() : NetFamily(kRoute, kSignatureShape) {}

void NetSetSignature::request(const char* text) {
    const std::string kept = text ? text : "";
    Json::Value body(Json::objectValue);
    body["text"] = kept;
    send(body, kept);
}

void NetSetSignature::onSuccess(Json::Value& reply) {
    (void)reply;
    TipBox(CStringMgr::Instance()->GetStr("STR_SETTING_SIGNATURE_OK"), true);
    GameSingleton::shareGameSingleton()->setUserSignature(lastArgs().c_str());
}

}  // namespace kelvo
