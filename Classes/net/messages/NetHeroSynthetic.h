// "gamelogic.role.heroSynthetic": builds a hero from its fragments.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetHeroSynthetic : public engine::Object, public qk::qkNetRequestDelegate {
public:
    void request(int heroId);
};

}  // namespace kelvo
