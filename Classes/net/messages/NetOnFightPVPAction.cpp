#include "net/messages/NetOnFightPVPAction.h"

namespace kelvo {

NetOnFightPVPAction::NetOnFightPVPAction() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPAction::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
