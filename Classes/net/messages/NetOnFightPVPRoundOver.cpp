#include "net/messages/NetOnFightPVPRoundOver.h"

namespace kelvo {

NetOnFightPVPRoundOver::NetOnFightPVPRoundOver() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPRoundOver::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
