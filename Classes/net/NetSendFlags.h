// The send flags of every route (requestAsyn's third argument), kept in one
// table so no message class spells its own.
#pragma once

#include <functional>
#include <string>

namespace Json {
class Value;
}

namespace kelvo {

// 1 for the login-stage routes (priority queue), 4 for the fight result,
// rebirth and boss-damage reports (queued while closed, with a "detect"
// disconnect), 8 for the trial fight (queued silently while closed), 2 for
// every other route.
int netSendFlags(const std::string& route);

// Hands the body to the network manager with the route's flags; false when
// the manager refused it (a closed link).
bool netSend(const std::string& route, const Json::Value& body);

// Hears every netSend before the manager does: route, body, flags (tests
// read the requests a step made without a server; empty: none).
using NetSendObserver = std::function<void(const std::string& route, const Json::Value& body, int flags)>;
void setNetSendObserver(NetSendObserver observer);

}  // namespace kelvo
