/*
 * The constructor adds the object as delegate for its route on the shared manager; whatever
 * arrives goes to the base class handler.
 */
#include "net/NetMissionGetMission.h"

namespace kelvo {

NetMissionGetMission::NetMissionGetMission() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetMissionGetMission::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
