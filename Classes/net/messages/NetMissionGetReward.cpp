#include "net/messages/NetMissionGetReward.h"

namespace kelvo {

NetMissionGetReward::NetMissionGetReward() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetMissionGetReward::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
