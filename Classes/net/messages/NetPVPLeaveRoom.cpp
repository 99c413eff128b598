#include "net/messages/NetPVPLeaveRoom.h"

namespace kelvo {

void NetPVPLeaveRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPLeaveRoom::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
