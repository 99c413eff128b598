#include "net/messages/NetFightPVPRoundOver.h"

namespace kelvo {

void NetFightPVPRoundOver::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPRoundOver::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
