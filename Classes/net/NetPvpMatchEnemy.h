// "onPVPMatchEnemy": push: a rival was found for the relaxed match.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class readyToRelaxPvp;

class NetPvpMatchEnemy : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onPVPMatchEnemy";

    NetPvpMatchEnemy() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void setPvpRelaxDelegate(readyToRelaxPvp* delegate);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
