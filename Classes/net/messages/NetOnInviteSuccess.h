// "onInvitePolite": someone used the player's invitation code, pushed.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnInviteSuccess : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onInvitePolite";

    // Registers the route.
    NetOnInviteSuccess();
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
