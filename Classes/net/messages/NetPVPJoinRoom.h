// "hall.hall.joinRoom": joins a friend's PvP room.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class PVPListDB;

class NetPVPJoinRoom : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.joinRoom";

    NetPVPJoinRoom() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(PVPListDB* room, const char* password);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
