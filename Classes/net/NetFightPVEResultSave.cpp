/*
 * Registers the route's delegate in init and leaves each reply to the base handler.
 */
#include "net/NetFightPVEResultSave.h"

namespace kelvo {

void NetFightPVEResultSave::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVEResultSave::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
