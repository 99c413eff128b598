#include "net/messages/NetGuideHandle.h"

namespace kelvo {

NetGuideHandle::NetGuideHandle() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetGuideHandle::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
