// "hall.hall.matchLeave": leaves the relaxed match.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPvpMatchLeave : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.matchLeave";

    NetPvpMatchLeave() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // The base handler only.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
