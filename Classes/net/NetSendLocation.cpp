/*
 * Needs init after construction to become the delegate for kRoute; messages then go to the base
 * handler.
 */
#include "net/NetSendLocation.h"

namespace kelvo {

void NetSendLocation::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSendLocation::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
