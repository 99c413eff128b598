// The game's one contact with the channel kit: initialisation, plug-ins,
// channel login, payment and exit. Only what the shell calls is declared
// here; the body comes with the shop.
#pragma once

#include <string>

namespace Json {
class Value;
}

class PluginChannel {
public:
    static PluginChannel* getInstance();

    void loadPlugins();
    void login();
    bool getIsAlreadyInit();
    bool getIsUserLogined();
    std::string getToken();
    std::string getUserId();
    std::string getPluginId();
    std::string getChannelId();
    void pay(const Json::Value& order);
    // Leaves through the kit's exit when it offers one, else ends the director.
    void Exit();
};
