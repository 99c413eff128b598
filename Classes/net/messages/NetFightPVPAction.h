// "gamelogic.fight.pvp_action": sends one own action of a PvP fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightPVPAction : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.pvp_action";

    NetFightPVPAction() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(const Json::Value& body);
    // The reply is ignored, the base handler included.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
