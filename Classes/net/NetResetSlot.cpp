/*
 * Adds itself as delegate for kRoute while being constructed and leaves the messages to the base
 * handler.
 */
#include "net/NetResetSlot.h"

namespace kelvo {

NetResetSlot::NetResetSlot() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetResetSlot::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
