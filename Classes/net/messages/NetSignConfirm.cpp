/*
 * Sends one request with a null JSON body and adds no reply handling of its own.
 */
#include "net/messages/NetSignConfirm.h"

#include <json/value.h>

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetSignConfirm::NetSignConfirm() : NetFamily(kRoute, kShape) {}

void NetSignConfirm::request() { send(Json::Value()); }

}  // namespace kelvo
