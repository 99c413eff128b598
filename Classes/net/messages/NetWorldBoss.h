// "passWorld.pass.worldBoss": the player's and the boss's values, then the world-boss screen.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetWorldBoss : public NetFamily<> {
public:
    static constexpr const char* kRoute = "passWorld.pass.worldBoss";

    // Registers the route.
    NetWorldBoss();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
