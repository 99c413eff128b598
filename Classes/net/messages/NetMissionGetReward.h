// "gamelogic.mission.getReward": takes a mission's reward.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMissionGetReward : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.mission.getReward";

    // Registers the route.
    NetMissionGetReward();
    void request(int missionId);
    // Only an error is shown: the task change comes as "onMission".
};

}  // namespace kelvo
