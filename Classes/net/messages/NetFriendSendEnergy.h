// "gamelogic.friend.sendEnergy": an energy gift to a friend.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendSendEnergy : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.sendEnergy";

    // Registers the route.
    NetFriendSendEnergy();
    void request(int roleId);
};

}  // namespace kelvo
