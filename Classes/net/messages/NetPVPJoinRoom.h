// "hall.hall.joinRoom": joins a friend's PvP room.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class PVPListDB;

class NetPVPJoinRoom : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.joinRoom";

    // Makes the kept room record.
    NetPVPJoinRoom();
    ~NetPVPJoinRoom() override;
    // Registers the route; the owner calls it right after construction.
    void init();
    // A copy of the room is kept for the reply; a null room sends nothing.
    void request(PVPListDB* room, const char* password);
    // Joined: the owner as listed and the player as the guest.
    void netReceiveHandle(Json::Value& message) override;

private:
    PVPListDB* m_room = nullptr;
};

}  // namespace kelvo
