#include "net/messages/NetFightPVPAction.h"

namespace kelvo {

void NetFightPVPAction::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPAction::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
