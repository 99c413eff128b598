// "gamelogic.shop.buy": buys shop goods; the reply's goods are the request's.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetShopBuy : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.buy";

    // Registers the route.
    NetShopBuy();
    void request(int goodsId, int count);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
