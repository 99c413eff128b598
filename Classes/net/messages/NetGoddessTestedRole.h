// "gamelogic.role.getRoleEndless": the player's trial values.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGoddessTestedRole : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.getRoleEndless";

    // Registers the route.
    NetGoddessTestedRole();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
