// "onFightPVP_RoundOver": push: a PvP round is over.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightPVPRoundOver : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightPVP_RoundOver";

    // Registers the route.
    NetOnFightPVPRoundOver();
    // The round end to the fight manager.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
