// "gamelogic.shop.getPromotions": the running promotions and the price of a new list.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopGetPromotions : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.getPromotions";

    // Registers the route.
    NetShopGetPromotions();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
