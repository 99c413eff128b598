/*
 * Construction alone is enough to be added as delegate for kRoute, and messages pass to the base
 * handler.
 */
#include "net/NetOnMission.h"

namespace kelvo {

NetOnMission::NetOnMission() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnMission::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
