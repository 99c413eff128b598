/*
 * Forwards a prepared body to the server and the whole reply to the trial manager's s2c_fight; no
 * error or success test is set, so that manager also receives failures.
 */
#include "net/messages/NetGoddessTestedFight.h"

#include <json/value.h>

#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetGoddessTestedFight::NetGoddessTestedFight() : NetFamily(kRoute, kShape) {}

void NetGoddessTestedFight::request(const Json::Value& body) { send(body); }

void NetGoddessTestedFight::onSuccess(Json::Value& reply) { CustomizeChallengeMgr::GetInstance()->s2c_fight(reply); }

}  // namespace kelvo
