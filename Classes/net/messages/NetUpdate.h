// "gamelogic.main.update": the static-table version check.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class checkVer;

class NetUpdate : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.update";

    // Registers the route.
    NetUpdate();
    void init(checkVer* versions);
    void request(bool reconnect);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
