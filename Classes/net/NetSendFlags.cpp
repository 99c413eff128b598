/*
 * Looks up the flags of a route in a fixed table and sends a body with them through the shared
 * network manager, after letting an optional observer see it.
 */
#include "net/NetSendFlags.h"

#include <cstring>
#include <utility>

#include "net/qkNetManager.h"

namespace kelvo {

namespace {

struct RouteFlags {
    const char* route;
    int flags;
};

constexpr RouteFlags kRouteFlags[] = {
    {"gate.gateWay.queryEntry", 1},         {"connector.main.accountCheck", 1}, {"connector.main.register", 1},
    {"connector.main.findPwd", 1},          {"connector.main.resetPwd", 1},     {"connector.main.createPlayer", 1},
    {"gamelogic.fight.pve_result_save", 4}, {"gamelogic.fight.rebirth", 4},     {"passWorld.pass.setRolePassWorld", 4},
    {"gamelogic.role.getEndlessFight", 8},
};

NetSendObserver& observer() {
    // A function-local static is built on first use, so setting an observer during static
    // initialisation works too.
    static NetSendObserver s_observer;
    return s_observer;
}

}  // namespace

int netSendFlags(const std::string& route) {
    // The whole name must match: "gamelogic.fight.rebirth" gives 4, a longer or differently cased
    // name falls through to 2.
    for (const RouteFlags& row : kRouteFlags)
        if (route == row.route) return row.flags;
    return 2;
}

bool netSend(const std::string& route, const Json::Value& body) {
    const int flags = netSendFlags(route);
    // The observer runs before the result is known, so it also hears requests the manager then
    // refuses.
    if (observer()) observer()(route, body, flags);
    return qk::qkNetManager::shareNetManager()->requestAsyn(route, body, flags);
}

void setNetSendObserver(NetSendObserver watcher) { observer() = std::move(watcher); }

}  // namespace kelvo
