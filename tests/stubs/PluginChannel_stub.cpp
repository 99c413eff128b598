#include <json/json.h>

#include "shop/PluginChannel.h"
#include "stubs/StubJournal.h"

// Payment and exit come with the shop; the login half is real.
void PluginChannel::pay(const Json::Value& order) {
    Json::FastWriter writer;
    std::string text = writer.write(order);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    stubs::record("PluginChannel::pay", text);
}

void PluginChannel::Exit() { stubs::record("PluginChannel::Exit"); }
