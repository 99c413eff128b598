#include "net/messages/NetTeamSlot.h"

namespace kelvo {

NetTeamSlot::NetTeamSlot() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetTeamSlot::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
