#include "net/messages/NetMissionGetMission.h"

namespace kelvo {

NetMissionGetMission::NetMissionGetMission() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetMissionGetMission::setTaskDelegate(loadTaskListDelegate* delegate) { m_task.set(delegate); }

loadTaskListDelegate* NetMissionGetMission::getTaskDelegate() const { return m_task.running(kRoute); }

void NetMissionGetMission::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_task.set(nullptr);
}

}  // namespace kelvo
