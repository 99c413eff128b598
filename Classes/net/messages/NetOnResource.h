// "onResource": push: the player's material counts changed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnResource : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onResource";

    // Registers the route.
    NetOnResource();

protected:
    // The new counts go to the singleton's materials, when it has them.
    void onSuccess(Json::Value& push) override;
};

}  // namespace kelvo
