// The channel login over the kit: init, plug-ins, the user plug-in's login
// and what its listener reports.
#include "engine/base/Macros.h"
#include "shop/PluginChannel.h"

using channelkit::AgentManager;

// The object is made on first use and never deleted, so the pointer that loadPlugins hands to the
// user plug-in as its listener stays valid until the process ends.
PluginChannel* PluginChannel::getInstance() {
    static PluginChannel* s_instance = new PluginChannel();
    return s_instance;
}

void PluginChannel::loadPlugins() {
    AgentManager* kit = AgentManager::getInstance();
    // The kit keeps its credentials on its own side; nothing of ours goes in.
    kit->init("", "", "", "");
    kit->loadAllPlugins();
    // An earlier login is forgotten before the listener is set, so getToken answers "" until the
    // next kLoginSuccess. m_init is left alone here; it changes with the kit's init reports.
    m_logined = false;
    m_token.clear();
    if (channelkit::UserObject* user = kit->getUserPlugin()) {
        user->setActionListener(this);
    } else {
        engine::log("PluginChannel: the kit loaded no user plug-in");
    }
}

void PluginChannel::login() {
    engine::log("PluginChannel login begin");
    channelkit::UserObject* user = AgentManager::getInstance()->getUserPlugin();
    if (!user) {
        engine::log("PluginChannel: no user plug-in, login not started");
        return;
    }
    user->login();
}

void PluginChannel::onActionResult(channelkit::UserObject*, channelkit::UserActionResultCode code, const char* msg) {
    switch (code) {
    case channelkit::kInitSuccess:
        m_init = true;
        // Initialisation leads straight into the login, so a caller of loadPlugins need not start
        // it.
        login();
        break;
    case channelkit::kInitFail:
        m_init = false;
        engine::log("PluginChannel: the kit failed to initialise");
        break;
    case channelkit::kLoginSuccess:
        // Flag and token are both set before NotifyObserver, because an observer of 34 may call
        // getToken at once and would get "" while m_logined is false. A null message still counts
        // as a login, with an empty token.
        m_logined = true;
        // The message is the token: kept, never logged.
        m_token = msg ? msg : "";
        engine::log("PluginChannel login user %s channel %s", getUserId().c_str(), getChannelId().c_str());
        NotifyObserver(kLoginEvent, 0);
        break;
    case channelkit::kLogoutSuccess:
        m_logined = false;
        m_token.clear();
        break;
    case channelkit::kLoginNetworkError:
    case channelkit::kLoginNoNeed:
    case channelkit::kLoginFail:
    case channelkit::kLoginCancel:
        m_logined = false;
        m_token.clear();
        engine::log("PluginChannel login failed (%d)", static_cast<int>(code));
        break;
    default: break;
    }
}

// A finished init is not enough: without a user plug-in login() has nothing to start, so the
// answer is false then too.
bool PluginChannel::getIsAlreadyInit() { return m_init && AgentManager::getInstance()->getUserPlugin(); }
bool PluginChannel::getIsUserLogined() { return m_logined; }
std::string PluginChannel::getToken() { return m_logined ? m_token : std::string(); }

std::string PluginChannel::getUserId() {
    channelkit::UserObject* user = AgentManager::getInstance()->getUserPlugin();
    return user ? user->getUserID() : std::string();
}

std::string PluginChannel::getPluginId() {
    channelkit::UserObject* user = AgentManager::getInstance()->getUserPlugin();
    return user ? user->getPluginId() : std::string();
}

std::string PluginChannel::getChannelId() { return AgentManager::getInstance()->getChannelId(); }
