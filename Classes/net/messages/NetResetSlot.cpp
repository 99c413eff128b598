#include "net/messages/NetResetSlot.h"

#include <json/value.h>

#include "hero/HeroGrowthScreens.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kResetShape{NetErrorPolicy::TipGoOn, true, NetSuccessTest::EqualsOne, "result", 21};
}  // namespace

NetResetSlot::NetResetSlot() : NetFamily(kRoute, kResetShape) {}

void NetResetSlot::request() { send(Json::Value(Json::objectValue)); }

void NetResetSlot::onSuccess(Json::Value& reply) {
    (void)reply;
    if (auto* team = dynamic_cast<UIHeroTeamInfoLayer*>(getTempLayer())) team->doResetHeroIcon();
}

}  // namespace kelvo
