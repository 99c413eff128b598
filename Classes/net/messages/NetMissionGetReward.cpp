/*
 * Sends a mission id to take its reward and leaves the reply to NetFamily's shared handling, with
 * no success handler of its own.
 */
#include "net/messages/NetMissionGetReward.h"

#include <json/value.h>

namespace kelvo {

namespace {
constexpr NetReplyShape kRewardShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMissionGetReward::NetMissionGetReward() : NetFamily(kRoute, kRewardShape) {}

void NetMissionGetReward::request(int missionId) {
    Json::Value body(Json::objectValue);
    body["id"] = missionId;
    send(body);
}

}  // namespace kelvo
