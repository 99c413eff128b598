// "gamelogic.shop.buyVip": buys a VIP package.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopBuyVip : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.buyVip";

    // Registers the route.
    NetShopBuyVip();
    void request(int packageId);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
