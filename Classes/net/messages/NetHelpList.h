// "gamelogic.help.list" and "gamelogic.help.setHeroPos": the support heroes
// lent to the player, and placing one in the fighting team.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetHelpList : public engine::Object, public qk::qkNetRequestDelegate {
public:
    void request();
};

class NetHelpSetHeroPos : public engine::Object, public qk::qkNetRequestDelegate {
public:
    void request(int slot, int id);
};

}  // namespace kelvo
