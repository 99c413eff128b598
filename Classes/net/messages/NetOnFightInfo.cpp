#include "net/messages/NetOnFightInfo.h"

namespace kelvo {

NetOnFightInfo::NetOnFightInfo() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightInfo::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
