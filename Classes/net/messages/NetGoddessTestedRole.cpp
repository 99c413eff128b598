/*
 * Fetches the trial values with a null body and passes the reply to s2c_role; an error is shown as
 * a tip and goes no further.
 */
#include "net/messages/NetGoddessTestedRole.h"

#include <json/value.h>

#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetGoddessTestedRole::NetGoddessTestedRole() : NetFamily(kRoute, kShape) {}

void NetGoddessTestedRole::request() { send(Json::Value()); }

void NetGoddessTestedRole::onSuccess(Json::Value& reply) { CustomizeChallengeMgr::GetInstance()->s2c_role(reply); }

}  // namespace kelvo
