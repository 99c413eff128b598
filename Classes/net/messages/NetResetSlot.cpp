/*
 * Asks the server to clear the team and lets one request wait at a time. An accepted send sets the
 * flag, a reply or a disconnect clears it, and success resets the hero icons if the team screen is
 * there.
 */
#include "net/messages/NetResetSlot.h"

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kResetShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::EqualsOne, "result", 21};
}  // namespace

NetResetSlot::NetResetSlot() : NetFamily(kRoute, kResetShape) {}

void NetResetSlot::request() {
    if (m_awaited) return;
    // A send that is not accepted leaves the flag off, so the player can try again.
    if (send(Json::Value(Json::objectValue))) m_awaited = true;
}

void NetResetSlot::netReceiveHandle(Json::Value& message) {
    // Cleared before the base handler, so an error reply frees the next request too.
    m_awaited = false;
    NetFamily::netReceiveHandle(message);
}

bool NetResetSlot::disconnectCb(Json::Value& message) {
    (void)message;
    m_awaited = false;
    return false;
}

void NetResetSlot::onSuccess(Json::Value& reply) {
    (void)reply;
    if (auto* team = dynamic_cast<UIHeroTeamInfoLayer*>(getTempLayer())) team->doResetHeroIcon();
}

}  // namespace kelvo
