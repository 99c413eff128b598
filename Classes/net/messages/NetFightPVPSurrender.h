// "gamelogic.fight.pvp_surrender": gives up the PvP fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightPVPSurrender : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.pvp_surrender";

    NetFightPVPSurrender() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // A server error is a box that leads back to the PvP hall.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
