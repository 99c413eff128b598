// "passWorld.pass.enter": enters the boss fight.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetPassWorldPassEnter : public NetFamily<> {
public:
    static constexpr const char* kRoute = "passWorld.pass.enter";

    // Registers the route.
    NetPassWorldPassEnter();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
