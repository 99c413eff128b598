// "hall.hall.startFight": the room owner starts the fight.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPStartFight : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.startFight";

    NetPVPStartFight() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // A server error is a tip; the fight starts with "onFightPVPStart".
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
