// "gamelogic.mission.getMission": asks for the mission list.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class loadTaskListDelegate;

class NetMissionGetMission : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.mission.getMission";

    // Registers the route.
    NetMissionGetMission();
    void request();
    void setTaskDelegate(loadTaskListDelegate* delegate);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
