// "gamelogic.shop.getEvent": the shop's running event.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopGetEvent : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.getEvent";

    // Registers the route.
    NetShopGetEvent();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
