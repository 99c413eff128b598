#include "net/messages/NetOnResource.h"

namespace kelvo {

NetOnResource::NetOnResource() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnResource::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
