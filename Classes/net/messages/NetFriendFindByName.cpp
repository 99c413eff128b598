/*
 * Looks a player up by name. The reply takes the same path as a search by id, so the two differ
 * only in what they send.
 */
#include "net/messages/NetFriendFindByName.h"

#include <json/value.h>

#include "net/messages/NetFriendFindById.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetFriendFindByName::NetFriendFindByName() : NetFamily(kRoute, kShape) {}

void NetFriendFindByName::request(const char* name) {
    Json::Value body(Json::objectValue);
    // A null name is sent as empty text.
    body["name"] = name ? name : "";
    send(body);
}

void NetFriendFindByName::onSuccess(Json::Value& reply) { showFoundPlayer(reply); }

}  // namespace kelvo
