// "gamelogic.main.setHeroPos": puts a card into a team slot.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetTeamSlot : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.setHeroPos";

    // Registers the route.
    NetTeamSlot();
    void requestNetTeamSlot(int slot, int cardId);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
