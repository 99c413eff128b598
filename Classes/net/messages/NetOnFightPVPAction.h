// "onFightPVP_Action": push: an action of a PvP fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightPVPAction : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightPVP_Action";

    // Registers the route.
    NetOnFightPVPAction();
    // The relayed action to the fight manager.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
