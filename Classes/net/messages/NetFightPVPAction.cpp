/*
 * Passes the caller's body to the route unchanged; the reply has no effect on the fight from here.
 */
#include "net/messages/NetFightPVPAction.h"

#include <json/value.h>

#include "net/NetSendFlags.h"

namespace kelvo {

void NetFightPVPAction::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPAction::request(const Json::Value& body) { netSend(kRoute, body); }

void NetFightPVPAction::netReceiveHandle(Json::Value& message) { (void)message; }

}  // namespace kelvo
