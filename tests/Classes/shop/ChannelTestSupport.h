// The channel user as the game tests see it: the channel kit's stand-in logs
// one in (its init report, then the login result) or out, as the phone's kit
// would, through the real channel login.
#pragma once

#include "channel/AgentManager.h"
#include "shop/PluginChannel.h"

namespace channeltest {

// The kit's user plug-in names itself so.
constexpr const char* kPluginId = "user";

inline void logOut();

inline void logIn(const char* userId, const char* token, const char* channelId = "") {
    logOut();
    channelkit::KitHost::reset();
    channelkit::KitHost::setUserId(userId);
    channelkit::KitHost::setChannelId(channelId);
    channelkit::KitHost::setLoginResult(channelkit::kLoginSuccess, token);
    PluginChannel::getInstance()->loadPlugins();
    channelkit::KitHost::fireActionResult(channelkit::kInitSuccess, "");
}

inline void logOut() {
    if (PluginChannel::getInstance()->getIsUserLogined())
        channelkit::KitHost::fireActionResult(channelkit::kLogoutSuccess, "");
}

}  // namespace channeltest
