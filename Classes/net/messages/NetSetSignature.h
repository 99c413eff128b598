// "gamelogic.set.signatrue": sets the player's signature (the route's spelling is the server's).
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetSetSignature : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.set.signatrue";

    // Registers the route.
    NetSetSignature();
    void request(const char* text);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
