/*
 * Turns a reply and a message's NetReplyShape into one verdict. The error policy runs first and
 * may end the handling; the success test runs only when it did not. NetFamily::netReceiveHandle
 * picks onSuccess, onFailure or neither from that verdict, then clears its NetScreenSlot, which
 * has held the waiting screen until then.
 */
#include "net/NetFamily.h"

#include <json/value.h>

#include "engine/scene/Node.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"
#include "shell/text/Utility.h"

namespace kelvo {

NetReplyVerdict applyReplyShape(const NetReplyShape& shape, const Json::Value& reply, const std::string& route) {
    switch (shape.error) {
    case NetErrorPolicy::None: break;
    case NetErrorPolicy::TipStop:
        if (replyErrorTip(reply, shape.tipFlag)) return NetReplyVerdict::Stop;
        break;
    case NetErrorPolicy::TipGoOn: replyErrorTip(reply, shape.tipFlag); break;
    case NetErrorPolicy::LogStop:
    case NetErrorPolicy::LogTipStop:
    case NetErrorPolicy::MsgBoxStop: {
        const std::string text = replyErrorText(reply);
        // An empty text counts as no error, so the reply goes on to the success test below.
        if (text.empty()) break;
        if (shape.error == NetErrorPolicy::MsgBoxStop) {
            MsgBox(shape.msgBoxAction, text.c_str(), 0, nullptr, true);
        } else {
            LogLineToAll((route + " error [" + text + "]").c_str());
            if (shape.error == NetErrorPolicy::LogTipStop) TipBox(text.c_str(), shape.tipFlag);
        }
        return NetReplyVerdict::Stop;
    }
    case NetErrorPolicy::ErrorCode:
        if (PlayError::error_server(reply)) return NetReplyVerdict::Stop;
        break;
    }
    switch (shape.success) {
    case NetSuccessTest::None: return NetReplyVerdict::Success;
    // The two tests differ beyond 0 and 1: a member of 2 is a Failure under EqualsOne but a
    // Success under NotZero.
    case NetSuccessTest::EqualsOne:
        return replyInt(reply, shape.successKey) == 1 ? NetReplyVerdict::Success : NetReplyVerdict::Failure;
    case NetSuccessTest::NotZero:
        return replyInt(reply, shape.successKey) != 0 ? NetReplyVerdict::Success : NetReplyVerdict::Failure;
    }
    // Each named test returns above, so only a value outside the enum gets here, and it counts as
    // a Failure.
    return NetReplyVerdict::Failure;
}

const Json::Value& sentRequest(const Json::Value& reply) { return replyMember(reply, "_request"); }

bool answersOurRequest(const Json::Value& message, const std::string& route) {
    if (sentRequest(message).isObject()) return true;
    LogLineToAll((route + ": a message without our request is no answer; dropped").c_str());
    return false;
}

void NetScreenSlot::set(engine::Object* screen) { engine::assignRetained(m_screen, screen); }

engine::Object* NetScreenSlot::running(const std::string& route) const {
    if (!m_screen) return nullptr;
    auto* node = dynamic_cast<engine::Node*>(m_screen);
    if (!node || node->isRunning()) return m_screen;
    LogLineToAll((route + ": the waiting screen left the stage; its reply is dropped").c_str());
    return nullptr;
}

}  // namespace kelvo
