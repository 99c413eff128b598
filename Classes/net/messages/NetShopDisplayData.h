// "gamelogic.shop.getShopShow": what the gem shop shows.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopDisplayData : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.getShopShow";

    // Registers the route.
    NetShopDisplayData();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
