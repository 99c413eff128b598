// "gamelogic.role.raceTip": the qualifying score tips.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPvpScoreTips : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.raceTip";

    // The owner registers the route with init.
    NetPvpScoreTips();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
