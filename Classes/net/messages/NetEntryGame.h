// "connector.main.accountCheck": the account check that enters the game.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetEntryGame : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.accountCheck";

    // Registers the route.
    NetEntryGame();
    void request(const char* account, const char* password, bool reconnect);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
