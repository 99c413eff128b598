/*
 * Registers its route and reply shape through NetFamily; the request drops both arguments, so no
 * body is built.
 */
#include "net/messages/NetAchUpdate.h"

#include <json/value.h>

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetAchUpdate::NetAchUpdate() : NetFamily(kRoute, kShape) {}

void NetAchUpdate::request(const char* key, int value) {
    (void)key;
    (void)value;
}

}  // namespace kelvo
