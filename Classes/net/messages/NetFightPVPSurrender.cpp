/*
 * Sends the surrender with a null body and gives the reply to the same PvP error display as the
 * round-over message.
 */
#include "net/messages/NetFightPVPSurrender.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "net/PvpServerError.h"

namespace kelvo {

void NetFightPVPSurrender::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPSurrender::request() { netSend(kRoute, Json::Value()); }

void NetFightPVPSurrender::netReceiveHandle(Json::Value& message) { showPvpServerError(message); }

}  // namespace kelvo
