/*
 * Sends an empty object as the rating notice; with no success handler of its own, the reply
 * changes nothing here.
 */
#include "net/messages/NetRoleRate.h"

#include <json/value.h>

namespace kelvo {

namespace {
constexpr NetReplyShape kRateShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetRoleRate::NetRoleRate() : NetFamily(kRoute, kRateShape) {}

void NetRoleRate::request() { send(Json::Value(Json::objectValue)); }

}  // namespace kelvo
