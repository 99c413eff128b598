// "gamelogic.role.getEndlessFight": the end of a trial fight.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGoddessTestedFight : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.getEndlessFight";

    // Registers the route.
    NetGoddessTestedFight();
    // The trial manager's body, sent unchanged.
    void request(const Json::Value& body);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
