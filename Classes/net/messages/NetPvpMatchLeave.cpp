/*
 * Sends the request to leave the relaxed match with a null body; the reply gets the base handling
 * and changes nothing more here.
 */
#include "net/messages/NetPvpMatchLeave.h"

#include <json/value.h>

#include "net/NetSendFlags.h"

namespace kelvo {

void NetPvpMatchLeave::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPvpMatchLeave::request() { netSend(kRoute, Json::Value()); }

void NetPvpMatchLeave::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
