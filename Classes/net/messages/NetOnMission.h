// "onMission": push: a mission changed.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/TaskDelegate.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnMission : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onMission";

    // Registers the route.
    NetOnMission();
    // Held (through its screen) until the reply is handled or the next set.
    void setOnMissionDelegate(loadTaskListDelegate* delegate);
    // The delegate while its screen is on stage, else null (logged).
    loadTaskListDelegate* getOnMissionDelegate() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetDelegateSlot<loadTaskListDelegate> m_task;
};

}  // namespace kelvo
