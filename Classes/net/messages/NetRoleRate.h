// "gamelogic.role.rate": tells the server the player rated the game.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetRoleRate : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.rate";

    // Registers the route; the reply only runs the base handler.
    NetRoleRate();
    void request();
};

}  // namespace kelvo
