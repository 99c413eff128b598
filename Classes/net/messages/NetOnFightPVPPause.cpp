#include "net/messages/NetOnFightPVPPause.h"

namespace kelvo {

NetOnFightPVPPause::NetOnFightPVPPause() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPPause::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
