// "gamelogic.fight.pvp_round_over": the own PvP round is over.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightPVPRoundOver : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.pvp_round_over";

    NetFightPVPRoundOver() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // A server error is a box that leads back to the PvP hall.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
