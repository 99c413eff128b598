// "gamelogic.fight.rebirth": asks for a revival in the fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFightRebirth : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.fight.rebirth";

    NetFightRebirth() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // A granted revival revives the own side with full energy.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
