// "onRaceRewards": push: the rewards of a casual PvP fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetRewardCasualPvp : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onRaceRewards";

    // Registers the route.
    NetRewardCasualPvp();
    // The base handler; the push handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
