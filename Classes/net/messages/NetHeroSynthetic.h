// "gamelogic.role.heroSynthetic": makes a hero of its fragments. Owned by
// the fragment manager.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetHeroSynthetic : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.heroSynthetic";

    // Registers the route.
    NetHeroSynthetic();
    void request(int heroId);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
