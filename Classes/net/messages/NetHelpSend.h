// "gamelogic.help.send" and "gamelogic.help.buyHelpTimes": lending heroes to
// a friend, and buying more lending turns. Owned by the friend library.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetHelpSend : public NetFamily<int> {
public:
    static constexpr const char* kRoute = "gamelogic.help.send";

    // Registers the route.
    NetHelpSend();
    // The lending screen's body and how many heroes it lends.
    void request(const Json::Value& body, int heroCount);

protected:
    void onSuccess(Json::Value& reply) override;
};

class NetHelpBuyHelpTimes : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.help.buyHelpTimes";

    // Registers the route.
    NetHelpBuyHelpTimes();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

// "onSendCard": heroes a friend lent to the player.
class NetOnSendCard : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onSendCard";

    // Registers the route.
    NetOnSendCard();

protected:
    void onSuccess(Json::Value& reply) override;
};

// "onHeroHelp": the lent heroes changed.
class NetOnHeroHelp : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onHeroHelp";

    // Registers the route.
    NetOnHeroHelp();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
