/*
 * Registers itself directly with the network manager instead of through NetFamily, because its
 * reply needs no checks and no handling.
 */
#include "net/messages/NetCombatReport.h"

#include <json/value.h>

#include "net/NetSendFlags.h"

namespace kelvo {

NetCombatReport::NetCombatReport() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetCombatReport::request(const Json::Value& body) { netSend(kRoute, body); }

// The upload's answer changes nothing.
void NetCombatReport::netReceiveHandle(Json::Value& message) { (void)message; }

}  // namespace kelvo
