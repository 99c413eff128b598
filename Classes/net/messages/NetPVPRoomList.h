// "hall.hall.roomList": asks for the open PvP rooms.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPRoomList : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.roomList";

    NetPVPRoomList() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request();
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
