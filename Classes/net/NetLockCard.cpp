/*
 * Lists each new instance with the shared network manager as delegate for kRoute and hands
 * messages to the base handler.
 */
#include "net/NetLockCard.h"

namespace kelvo {

NetLockCard::NetLockCard() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetLockCard::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
