// "onVip": the VIP value changed on the server.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnVip : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onVip";

    // Registers the route.
    NetOnVip();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
