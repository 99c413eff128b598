// "gamelogic.main.setHeroPos": puts a card into a slot of the fighting team.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetTeamSlot : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.setHeroPos";

    // Registers the route.
    NetTeamSlot();
    void requestNetTeamSlot(int slot, int cardId);

protected:
    void onSuccess(Json::Value& reply) override;
    void onFailure(Json::Value& reply) override;
};

}  // namespace kelvo
