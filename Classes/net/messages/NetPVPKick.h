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
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
