/*
 * Sends the start request with a null body; beyond the base handling, the reply serves only to
 * show a server error as a tip.
 */
#include "net/messages/NetPVPStartFight.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "net/PlayError.h"

namespace kelvo {

void NetPVPStartFight::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPStartFight::request() { netSend(kRoute, Json::Value()); }

void NetPVPStartFight::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    replyErrorTip(message, true);
}

}  // namespace kelvo
