// "gamelogic.role.raceRank": the qualifying rank list.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPvpRankList : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.raceRank";

    // The owner registers the route with init.
    NetPvpRankList();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
