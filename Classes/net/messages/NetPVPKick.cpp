#include "net/messages/NetPVPKick.h"

namespace kelvo {

void NetPVPKick::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPKick::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
