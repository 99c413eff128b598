#include "net/messages/NetPvpMatchLeave.h"

namespace kelvo {

void NetPvpMatchLeave::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPvpMatchLeave::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
