// "onFightPVPStart": push: a PvP fight starts.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightPVPStart : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightPVPStart";

    // Registers the route.
    NetOnFightPVPStart();
    // The base handler; the push handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
