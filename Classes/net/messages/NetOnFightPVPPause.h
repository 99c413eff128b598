// "onFightPVP_Pause": push: the PvP fight pauses or goes on.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightPVPPause : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightPVP_Pause";

    // Registers the route.
    NetOnFightPVPPause();
    // The pause end when paused; fight event 16 always.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
