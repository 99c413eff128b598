// "gamelogic.help.clear": clears the support slot of the fighting team.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetResetSlot : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.help.clear";

    // Registers the route.
    NetResetSlot();
    void request();
    void setTempLayer(engine::Object* teamScreen);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
