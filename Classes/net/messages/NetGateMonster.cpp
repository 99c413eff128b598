#include "net/messages/NetGateMonster.h"

namespace kelvo {

NetGateMonster::NetGateMonster() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetGateMonster::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
