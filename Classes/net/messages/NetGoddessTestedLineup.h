// "gamelogic.role.getEndlessLineup": another player's trial team.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGoddessTestedLineup : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.getEndlessLineup";

    // Registers the route.
    NetGoddessTestedLineup();
    // The trial manager's body, sent unchanged.
    void request(const Json::Value& body);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
