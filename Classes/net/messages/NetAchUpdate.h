// "gamelogic.ach.achUpdate": registered only; the client never sends it.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetAchUpdate : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.ach.achUpdate";

    // Registers the route.
    NetAchUpdate();
    // Sends nothing.
    void request(const char* key, int value);
};

}  // namespace kelvo
