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
    // The owner goes back, a guest to the room list; a failure to scene 42.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
