// "gamelogic.fight.pve_result_save": reports the end of a PvE fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightPVEResultSave : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.pve_result_save";

    NetFightPVEResultSave() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(const Json::Value& body);
    // The reply ends the fight (the fight manager's reply handling).
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
