/*
 * Requests the achievement counters with a null body and passes the reply's "ach" object to the
 * achievement manager, provided "result" is not zero; this route does not test "success".
 */
#include "net/messages/NetGetAch.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/AchievementMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::NotZero, "result", 21};
}  // namespace

NetGetAch::NetGetAch() : NetFamily(kRoute, kShape) {}

void NetGetAch::request() { send(Json::Value()); }

void NetGetAch::onSuccess(Json::Value& reply) {
    CAchievementMgr::GetInstance()->OnAchiFlush(replyObject(reply, "ach"));
}

}  // namespace kelvo
