// "gamelogic.mission.getReward": takes a mission's reward.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetMissionGetReward : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.mission.getReward";

    // Registers the route.
    NetMissionGetReward();
    void request(int missionId);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
