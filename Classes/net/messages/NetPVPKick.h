// "hall.hall.kick": the room owner sends the guest away.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPKick : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.kick";

    NetPVPKick() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(int roleId);
    // A kicked guest frees the guest place; the waiting room again.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
