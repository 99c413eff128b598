#include "net/messages/NetPVPJoinRoom.h"

namespace kelvo {

void NetPVPJoinRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPJoinRoom::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
