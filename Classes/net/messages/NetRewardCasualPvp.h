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
    // The casual rewards replace the list; fight event 27.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
