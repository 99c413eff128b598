// "roomInfoChange": push: the current room changed.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPRoomInfoChange : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "roomInfoChange";

    NetPVPRoomInfoChange() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
