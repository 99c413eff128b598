#include "net/messages/NetOnMission.h"

namespace kelvo {

NetOnMission::NetOnMission() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnMission::setOnMissionDelegate(loadTaskListDelegate* delegate) { m_task.set(delegate); }

loadTaskListDelegate* NetOnMission::getOnMissionDelegate() const { return m_task.running(kRoute); }

void NetOnMission::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_task.set(nullptr);
}

}  // namespace kelvo
