/*
 * Sends a type number together with the caller's data on one route.
 */
#include "net/messages/NetFightPVPFighterInfo.h"

#include <json/value.h>

#include "net/NetSendFlags.h"

namespace kelvo {

void NetFightPVPFighterInfo::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVPFighterInfo::request(int type, const Json::Value& body) {
    Json::Value message(Json::objectValue);
    message["type"] = type;
    // The caller's value is nested whole, so its own keys cannot collide with "type".
    message["delta"] = body;
    netSend(kRoute, message);
}

void NetFightPVPFighterInfo::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
