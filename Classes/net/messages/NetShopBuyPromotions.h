// "gamelogic.shop.buyPromotions": buys a promotion on show.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopBuyPromotions : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.buyPromotions";

    // Registers the route.
    NetShopBuyPromotions();
    void request(int promotionId);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
