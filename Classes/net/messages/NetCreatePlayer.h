// "connector.main.createPlayer": creates the account's role.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetCreatePlayer : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.createPlayer";

    // Registers the route.
    NetCreatePlayer();
    void request(const char* roleName, const char* userName, int sex);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
