// "gamelogic.main.getHeroLib": the player's hero cards, asked for once the
// static tables are in.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGetStorage : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.getHeroLib";

    // Registers the route.
    NetGetStorage();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

// "onNewCard": cards the server gave the player.
class NetOnNewCard : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onNewCard";

    // Registers the route.
    NetOnNewCard();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
