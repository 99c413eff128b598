// "gamelogic.role.raceMyRank": the player's own qualifying standing.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPvpSelfRank : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.raceMyRank";

    // The owner registers the route with init.
    NetPvpSelfRank();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
