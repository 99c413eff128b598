// "onMission": push: a mission changed.
#pragma once

#include "net/NetFamily.h"
#include "net/TaskDelegate.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnMission : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onMission";

    // Registers the route.
    NetOnMission();
    // Held (through its screen) until the reply is handled or the next set.
    void setOnMissionDelegate(loadTaskListDelegate* delegate);
    // The delegate while its screen is on stage, else null (logged).
    loadTaskListDelegate* getOnMissionDelegate() const;
    // The change, then the wait is over.
    void netReceiveHandle(Json::Value& message) override;

protected:
    // Type 1 removes the ids of "data"; 0 and 2 add or replace its tasks.
    void onSuccess(Json::Value& reply) override;

private:
    NetDelegateSlot<loadTaskListDelegate> m_task;
};

}  // namespace kelvo
