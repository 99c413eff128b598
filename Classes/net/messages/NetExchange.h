// "gamelogic.role.exchange": redeems an exchange code.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetExchange : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.exchange";

    // Registers the route.
    NetExchange();
    void request(const char* code);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
