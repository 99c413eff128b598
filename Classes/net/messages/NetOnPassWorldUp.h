// "onPassWorldUp": the player's boss values, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnPassWorldUp : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onPassWorldUp";

    // Registers the route.
    NetOnPassWorldUp();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
