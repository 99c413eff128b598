// "gamelogic.mission.getMission": asks for the mission list.
#pragma once

#include "net/NetFamily.h"
#include "net/TaskDelegate.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetMissionGetMission : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.mission.getMission";

    // Registers the route.
    NetMissionGetMission();
    void request();
    // Held (through its screen) until the reply is handled or the next set.
    void setTaskDelegate(loadTaskListDelegate* delegate);
    // The delegate while its screen is on stage, else null (logged).
    loadTaskListDelegate* getTaskDelegate() const;
    // The reply, then the wait is over.
    void netReceiveHandle(Json::Value& message) override;

protected:
    // The task table becomes the list, in its order.
    void onSuccess(Json::Value& reply) override;

private:
    NetDelegateSlot<loadTaskListDelegate> m_task;
};

}  // namespace kelvo
