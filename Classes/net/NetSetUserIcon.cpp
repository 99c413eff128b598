/*
 * The constructor makes the object the delegate for kRoute, and the base handler gets its
 * messages.
 */
#include "net/NetSetUserIcon.h"

namespace kelvo {

NetSetUserIcon::NetSetUserIcon() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSetUserIcon::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
