// "gate.gateWay.queryEntry": asks the gate for the game server's address.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetRequestQueryEntry : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gate.gateWay.queryEntry";

    // Registers the route.
    NetRequestQueryEntry();
    void request(const char* user, const char* password);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
