/*
 * Passes pushed achievement changes to CAchievementMgr, through replyAsObject first. There is no
 * request to send, and nothing is kept here.
 */
#include "net/messages/NetOnAch.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/AchievementMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetOnAch::NetOnAch() : NetFamily(kRoute, kShape) {}

void NetOnAch::onSuccess(Json::Value& reply) { CAchievementMgr::GetInstance()->OnAchiFlush(replyAsObject(reply)); }

}  // namespace kelvo
