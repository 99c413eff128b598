#include "net/messages/NetPVPStartFight.h"

namespace kelvo {

void NetPVPStartFight::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPStartFight::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
