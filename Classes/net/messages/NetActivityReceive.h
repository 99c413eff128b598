// "gamelogic.activity.getGemsReward": claims an activity's gem reward.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetActivityReceive : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.activity.getGemsReward";

    // Registers the route.
    NetActivityReceive();
    void request(int activityId, int position);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
