// "onAch": push: achievement counters changed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnAch : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onAch";

    // Registers the route.
    NetOnAch();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
