#include "net/messages/NetAntiAddiction.h"

namespace kelvo {

NetAntiAddiction::NetAntiAddiction() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetAntiAddiction::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
