#include "net/messages/NetGetStorage.h"

namespace kelvo {

NetGetStorage::NetGetStorage() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetGetStorage::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
