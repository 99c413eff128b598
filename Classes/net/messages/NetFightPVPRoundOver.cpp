/*
 * Reports the end of a round with a null body, as the route alone carries the meaning; the reply
 * goes to the shared PvP error display.
 */
#include "net/messages/NetFightPVPRoundOver.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "net/PvpServerError.h"

namespace kelvo {

void NetFightPVPRoundOver::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPRoundOver::request() { netSend(kRoute, Json::Value()); }

void NetFightPVPRoundOver::netReceiveHandle(Json::Value& message) { showPvpServerError(message); }

}  // namespace kelvo
