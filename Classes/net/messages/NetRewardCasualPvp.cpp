#include "net/messages/NetRewardCasualPvp.h"

namespace kelvo {

NetRewardCasualPvp::NetRewardCasualPvp() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetRewardCasualPvp::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
