/*
 * Shows a server notice in one of three ways: code 2 opens the rating box, otherwise a non-zero
 * showType gives a tip and zero a plain box.
 */
#include "net/messages/NetOnServerMsg.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnServerMsg::NetOnServerMsg() : NetFamily(kRoute, kShape) {}

namespace {
constexpr int kRateCode = 2;
constexpr int kRateBoxAction = 30;  // its OK opens the store page
constexpr int kPlainBoxAction = 21;
}  // namespace

void NetOnServerMsg::onSuccess(Json::Value& reply) {
    const int showType = replyInt(reply, "showType");
    const int code = replyInt(reply, "code");
    const std::string text = replyText(reply, "msg");
    // Tested first, so code 2 with showType 1 still asks for a rating and shows no tip.
    if (code == kRateCode) {
        MsgBox(kRateBoxAction, text.c_str(), 0, nullptr, true);
        // Runs whatever the player answers, since nothing from the box is read here.
        GameSingleton::shareGameSingleton()->OnOpenRate();
    } else if (showType != 0) {
        TipBox(text.c_str(), false);
    } else {
        MsgBox("SingleBtn", kPlainBoxAction, text.c_str(), "", 0, nullptr);
    }
}

}  // namespace kelvo
