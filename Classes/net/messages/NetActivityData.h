// "gamelogic.activity.actShop": the purchase records of an activity's shop.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetActivityData : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.activity.actShop";

    // Registers the route.
    NetActivityData();
    void request(int activityId);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
