#include "net/messages/NetOnGetFightInfo.h"

namespace kelvo {

NetOnGetFightInfo::NetOnGetFightInfo() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnGetFightInfo::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
