// The send flags of every route (requestAsyn's third argument), kept in one
// table so no message class spells its own.
#pragma once

#include <string>

namespace kelvo {

// 1 for the login-stage routes (priority queue), 4 for the fight result,
// rebirth and boss-damage reports (queued while closed, with a "detect"
// disconnect), 8 for the trial fight (queued silently while closed), 2 for
// every other route.
int netSendFlags(const std::string& route);

}  // namespace kelvo
