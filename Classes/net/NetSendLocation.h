// "hall.hall.location": sends the player's position to the PvP hall.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class ReloadWinCount;

class NetSendLocation : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.location";

    NetSendLocation() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    void request(const char* longitude, const char* latitude, int kind);
    void setReloadWinCountDelegate(ReloadWinCount* delegate);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
