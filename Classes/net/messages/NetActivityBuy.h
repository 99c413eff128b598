// "gamelogic.activity.buyActShop": buys from an activity's shop.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetActivityBuy : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.activity.buyActShop";

    // Registers the route.
    NetActivityBuy();
    void request(int activityId, int position, int count);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
