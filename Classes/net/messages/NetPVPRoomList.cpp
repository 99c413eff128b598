#include "net/messages/NetPVPRoomList.h"

namespace kelvo {

void NetPVPRoomList::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPRoomList::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
