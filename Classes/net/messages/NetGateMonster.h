// "gamelogic.main.enterPass": enters a gate (customize 0 outside the trial mode).
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetGateMonster : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.enterPass";

    // Registers the route.
    NetGateMonster();
    void request(int gateId, int flag, int customize);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
