#include "net/messages/NetFightPVPFighterInfo.h"

namespace kelvo {

void NetFightPVPFighterInfo::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPFighterInfo::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
