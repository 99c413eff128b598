/*
 * Takes a pushed activity update, setting the server clock before the activities are handed on, so
 * that they are processed against the new time.
 */
#include "net/messages/NetOnActivityFlush.h"

#include <cmath>

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shop/ActivityMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnActivityFlush::NetOnActivityFlush() : NetFamily(kRoute, kShape) {}

void NetOnActivityFlush::onSuccess(Json::Value& reply) {
    // Only a real moment moves the clock; the activities go on regardless.
    const Json::Value& time = replyMember(reply, "server_time");
    // The separate isBool test keeps a JSON true from being read as 1 ms.
    if (time.isNumeric() && !time.isBool()) {
        const double ms = time.asDouble();
        // Zero, negative, NaN and infinite values leave the clock as it was.
        if (std::isfinite(ms) && ms > 0.0) GameSingleton::shareGameSingleton()->SetServerTimeMsSync(ms);
    }
    CActivityMgr::GetInstance()->OnReceiveActivityFlush(replyList(reply, "acts"));
}

}  // namespace kelvo
