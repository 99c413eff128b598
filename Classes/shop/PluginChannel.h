// The game's one contact with the channel kit: initialisation, plug-ins,
// channel login, payment and exit. Observers hear 34 after a successful
// channel login. Main thread only, like the kit's listeners.
#pragma once

#include <string>

#include "channel/AgentManager.h"
#include "shell/Subject.h"

namespace Json {
class Value;
}

class PluginChannel : public Subject, public channelkit::UserActionListener {
public:
    static constexpr int kLoginEvent = 34;

    static PluginChannel* getInstance();

    // Initialises the kit and loads its plug-ins; the kit's init report then
    // starts the login.
    void loadPlugins();
    // Starts the user plug-in's login; the result reaches onActionResult.
    void login();
    bool getIsAlreadyInit();
    bool getIsUserLogined();
    // The token of the last successful login ("" before one).
    std::string getToken();
    std::string getUserId();
    std::string getPluginId();
    std::string getChannelId();
    void pay(const Json::Value& order);
    // Leaves through the kit's exit when it offers one, else ends the director.
    void Exit();

    void onActionResult(channelkit::UserObject* plugin, channelkit::UserActionResultCode code,
                        const char* msg) override;

private:
    PluginChannel() = default;

    bool m_init = false;
    bool m_logined = false;
    std::string m_token;
};
