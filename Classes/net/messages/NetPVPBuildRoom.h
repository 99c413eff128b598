// "hall.hall.buildRoom": opens a PvP room.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPBuildRoom : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.buildRoom";

    NetPVPBuildRoom() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(const char* roomName, const char* password);
    // A built room: the player in the owner's place, the waiting room.
    void netReceiveHandle(Json::Value& message) override;
    // The owner's record of the room just built, under the kept name.
    void bulidRoomOk(int roomId);

private:
    std::string m_roomName;
};

}  // namespace kelvo
