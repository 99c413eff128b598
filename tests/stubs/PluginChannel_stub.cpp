#include <json/json.h>

#include "shop/PluginChannel.h"
#include "stubs/StubJournal.h"

PluginChannel* PluginChannel::getInstance() {
    static PluginChannel s_instance;
    return &s_instance;
}

void PluginChannel::loadPlugins() { stubs::record("PluginChannel::loadPlugins"); }
void PluginChannel::login() { stubs::record("PluginChannel::login"); }

bool PluginChannel::getIsAlreadyInit() {
    stubs::record("PluginChannel::getIsAlreadyInit");
    return stubs::intAnswer("PluginChannel::getIsAlreadyInit") != 0;
}

bool PluginChannel::getIsUserLogined() {
    stubs::record("PluginChannel::getIsUserLogined");
    return stubs::intAnswer("PluginChannel::getIsUserLogined") != 0;
}

std::string PluginChannel::getToken() {
    stubs::record("PluginChannel::getToken");
    return stubs::textAnswer("PluginChannel::getToken");
}

std::string PluginChannel::getUserId() {
    stubs::record("PluginChannel::getUserId");
    return stubs::textAnswer("PluginChannel::getUserId");
}

std::string PluginChannel::getPluginId() {
    stubs::record("PluginChannel::getPluginId");
    return stubs::textAnswer("PluginChannel::getPluginId");
}

std::string PluginChannel::getChannelId() {
    stubs::record("PluginChannel::getChannelId");
    return stubs::textAnswer("PluginChannel::getChannelId");
}

void PluginChannel::pay(const Json::Value& order) {
    Json::FastWriter writer;
    std::string text = writer.write(order);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    stubs::record("PluginChannel::pay", text);
}

void PluginChannel::Exit() { stubs::record("PluginChannel::Exit"); }
