#include "net/messages/NetFriendSendEnergy.h"

#include <json/value.h>

namespace kelvo {

namespace {
// Only an error shows; the manager marked the friend when it sent.
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendSendEnergy::NetFriendSendEnergy() : NetFamily(kRoute, kShape) {}

void NetFriendSendEnergy::request(int roleId) {
    Json::Value body(Json::objectValue);
    body["to_role_id"] = roleId;
    send(body);
}

}  // namespace kelvo
