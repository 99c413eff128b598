// "onWorldBoss": the boss's values, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnWorldBoss : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onWorldBoss";

    // Registers the route.
    NetOnWorldBoss();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
