// "onRaceRole_up": push: the qualifying standing changed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPvpChangeReward : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onRaceRole_up";

    // The owner registers the route with init.
    NetPvpChangeReward();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
