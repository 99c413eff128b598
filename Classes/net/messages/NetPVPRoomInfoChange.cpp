#include "net/messages/NetPVPRoomInfoChange.h"

namespace kelvo {

void NetPVPRoomInfoChange::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPRoomInfoChange::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
