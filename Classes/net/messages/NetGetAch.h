// "gamelogic.ach.getAch": the achievement counters.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGetAch : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.ach.getAch";

    // Registers the route.
    NetGetAch();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
