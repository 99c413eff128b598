// "onMission": push: a mission changed.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class loadTaskListDelegate;

class NetOnMission : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onMission";

    // Registers the route.
    NetOnMission();
    void setOnMissionDelegate(loadTaskListDelegate* delegate);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
