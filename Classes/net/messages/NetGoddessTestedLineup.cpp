/*
 * Passes the caller's body through and gives the trial manager the entire reply in s2c_lineup,
 * failed replies included, because the shape filters neither by error nor by success.
 */
#include "net/messages/NetGoddessTestedLineup.h"

#include <json/value.h>

#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetGoddessTestedLineup::NetGoddessTestedLineup() : NetFamily(kRoute, kShape) {}

void NetGoddessTestedLineup::request(const Json::Value& body) { send(body); }

void NetGoddessTestedLineup::onSuccess(Json::Value& reply) { CustomizeChallengeMgr::GetInstance()->s2c_lineup(reply); }

}  // namespace kelvo
