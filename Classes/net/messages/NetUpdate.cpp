#include "net/messages/NetUpdate.h"

namespace kelvo {

NetUpdate::NetUpdate() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetUpdate::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
