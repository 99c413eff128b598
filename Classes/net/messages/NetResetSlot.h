// "gamelogic.help.clear": clears the support slot of the fighting team.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetResetSlot : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.help.clear";

    // Registers the route.
    NetResetSlot();
    void request();
    // Held until the reply is handled or the next set.
    void setTempLayer(engine::Object* teamScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getTempLayer() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetScreenSlot m_teamScreen;
};

}  // namespace kelvo
