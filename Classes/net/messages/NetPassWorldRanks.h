// "passWorld.pass.passWorldRanks": the boss's damage ranking.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPassWorldRanks : public NetFamily<> {
public:
    static constexpr const char* kRoute = "passWorld.pass.passWorldRanks";

    // Registers the route.
    NetPassWorldRanks();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
