#include "net/messages/NetOnFightPVPResult.h"

namespace kelvo {

NetOnFightPVPResult::NetOnFightPVPResult() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPResult::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
