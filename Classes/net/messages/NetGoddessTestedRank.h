// "gamelogic.role.getEndlessRank": the trial ranking.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGoddessTestedRank : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.getEndlessRank";

    // Registers the route.
    NetGoddessTestedRank();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
