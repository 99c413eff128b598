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
    // The listed rooms replace the list; the list scene opens in any case.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
