// "hall.hall.buildRoom": opens a PvP room.
#pragma once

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
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
