// "gamelogic.help.list" and "gamelogic.help.setHeroPos": the support heroes
// lent to the player, and placing one in the fighting team. Owned by the
// support bag.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetHelpList : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.help.list";

    // Registers the route.
    NetHelpList();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

struct NetHeroPosArgs {
    int slot = 0;
    int id = 0;
};

class NetHelpSetHeroPos : public NetFamily<NetHeroPosArgs> {
public:
    static constexpr const char* kRoute = "gamelogic.help.setHeroPos";

    // Registers the route.
    NetHelpSetHeroPos();
    void request(int slot, int id);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
