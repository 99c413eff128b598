// "gamelogic.help.clear": empties the fighting team.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetResetSlot : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.help.clear";

    // Registers the route.
    NetResetSlot();
    void request();
    // Held until the reply is handled or the next set.
    void setTempLayer(engine::Object* teamScreen) { setScreen(teamScreen); }
    // The screen while it is on stage, else null (logged).
    engine::Object* getTempLayer() const { return runningScreen(); }

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
