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
    // The qualifying start, then the waiting scene unless a match screen
    // counts down itself; a new fight may have its result.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
