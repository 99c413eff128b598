// "gamelogic.fight.pvp_fighter_info": sends the own fighter to the rival.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightPVPFighterInfo : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.pvp_fighter_info";

    NetFightPVPFighterInfo() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(int type, const Json::Value& body);
    // The base handler only.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
