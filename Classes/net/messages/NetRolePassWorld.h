// "passWorld.pass.rolePassWorld": the boss's rewards by rank range.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetRolePassWorld : public NetFamily<> {
public:
    static constexpr const char* kRoute = "passWorld.pass.rolePassWorld";

    // Registers the route.
    NetRolePassWorld();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
