#include "net/messages/NetOnFightPVPStart.h"

namespace kelvo {

NetOnFightPVPStart::NetOnFightPVPStart() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPStart::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
