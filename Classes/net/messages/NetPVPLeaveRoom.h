// "hall.hall.leaveRoom": leaves the current room.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPLeaveRoom : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.leaveRoom";

    NetPVPLeaveRoom() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(int roomId);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
