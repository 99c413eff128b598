#include "net/messages/NetFightPVPSurrender.h"

namespace kelvo {

void NetFightPVPSurrender::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPSurrender::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
