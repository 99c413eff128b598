/*
 * Sends a purchase as activity, position and quantity, and hands an accepted reply to the activity
 * manager's s2c_receive.
 */
#include "net/messages/NetActivityBuy.h"

#include <json/value.h>

#include "shop/ActivityMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::ErrorCode, false, NetSuccessTest::None, "success", 21};
}  // namespace

NetActivityBuy::NetActivityBuy() : NetFamily(kRoute, kShape) {}

void NetActivityBuy::request(int activityId, int position, int count) {
    Json::Value body(Json::objectValue);
    body["act_id"] = activityId;
    body["pos"] = position;
    body["quantity"] = count;
    send(body);
}

void NetActivityBuy::netReceiveHandle(Json::Value& message) {
    // A message that answersOurRequest turns down ends here; the base handling, and with it the
    // activity manager, does not see it.
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetActivityBuy::onSuccess(Json::Value& reply) { CActivityMgr::GetInstance()->s2c_receive(reply); }

}  // namespace kelvo
