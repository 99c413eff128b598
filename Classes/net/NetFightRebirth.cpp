/*
 * init ties the route to this object; replies get just the base handling.
 */
#include "net/NetFightRebirth.h"

namespace kelvo {

void NetFightRebirth::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightRebirth::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
