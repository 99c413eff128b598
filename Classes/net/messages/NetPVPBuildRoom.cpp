#include "net/messages/NetPVPBuildRoom.h"

namespace kelvo {

void NetPVPBuildRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPBuildRoom::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
