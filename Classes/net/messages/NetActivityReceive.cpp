/*
 * Claims the reward at one position of an activity and hands an accepted reply to the same
 * s2c_receive that serves shop purchases.
 */
#include "net/messages/NetActivityReceive.h"

#include <json/value.h>

#include "shop/ActivityMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::ErrorCode, false, NetSuccessTest::None, "success", 21};
}  // namespace

NetActivityReceive::NetActivityReceive() : NetFamily(kRoute, kShape) {}

void NetActivityReceive::request(int activityId, int position) {
    Json::Value body(Json::objectValue);
    body["act_id"] = activityId;
    body["pos"] = position;
    send(body);
}

// The test comes before the base handling, so a message on this route that answers no request of
// ours grants nothing here.
void NetActivityReceive::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetActivityReceive::onSuccess(Json::Value& reply) { CActivityMgr::GetInstance()->s2c_receive(reply); }

}  // namespace kelvo
