/*
 * Asks for the ranking with a null body, as the request has no parameters, and leaves the reply,
 * errors included, to the trial manager's s2c_rank.
 */
#include "net/messages/NetGoddessTestedRank.h"

#include <json/value.h>

#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetGoddessTestedRank::NetGoddessTestedRank() : NetFamily(kRoute, kShape) {}

void NetGoddessTestedRank::request() { send(Json::Value()); }

void NetGoddessTestedRank::onSuccess(Json::Value& reply) { CustomizeChallengeMgr::GetInstance()->s2c_rank(reply); }

}  // namespace kelvo
