/*
 * Asks for the data of one activity by its act_id and hands the reply to the activity manager's
 * s2c_purchase, adding no filter of its own on incoming messages.
 */
#include "net/messages/NetActivityData.h"

#include <json/value.h>

#include "shop/ActivityMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::ErrorCode, false, NetSuccessTest::None, "success", 21};
}  // namespace

NetActivityData::NetActivityData() : NetFamily(kRoute, kShape) {}

void NetActivityData::request(int activityId) {
    Json::Value body(Json::objectValue);
    body["act_id"] = activityId;
    send(body);
}

void NetActivityData::onSuccess(Json::Value& reply) { CActivityMgr::GetInstance()->s2c_purchase(reply); }

}  // namespace kelvo
