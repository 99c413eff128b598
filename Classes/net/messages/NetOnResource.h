// "onResource": push: the player's resources changed.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnResource : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onResource";

    // Registers the route.
    NetOnResource();
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
