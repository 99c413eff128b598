/*
 * Asks for the goods of up to two activities in one request and hands the reply to the activity
 * manager's s2c_paybuy.
 */
#include "net/messages/NetActivityPayBuy.h"

#include <json/value.h>

#include "shop/ActivityMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetActivityPayBuy::NetActivityPayBuy() : NetFamily(kRoute, kShape) {}

void NetActivityPayBuy::request(int pay, int buy) {
    // An activity that is not running is left out.
    Json::Value body(Json::objectValue);
    // With pay 7 and buy 0 the body is {"pay":7}; two zeros still send an empty object.
    if (pay != 0) body["pay"] = pay;
    if (buy != 0) body["buy"] = buy;
    send(body);
}

void NetActivityPayBuy::onSuccess(Json::Value& reply) { CActivityMgr::GetInstance()->s2c_paybuy(reply); }

}  // namespace kelvo
