// "gamelogic.help.clear": empties the fighting team.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetResetSlot : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.help.clear";

    // Registers the route.
    NetResetSlot();
    // Nothing while a reset is awaited: a second box's OK sends no second one.
    void request();
    // From the manager's acceptance of a request to its reply, whatever it
    // says, or a disconnect.
    bool isAwaited() const { return m_awaited; }
    void netReceiveHandle(Json::Value& message) override;
    bool disconnectCb(Json::Value& message) override;
    // Held until the reply is handled or the next set.
    void setTempLayer(engine::Object* teamScreen) { setScreen(teamScreen); }
    // The screen while it is on stage, else null (logged).
    engine::Object* getTempLayer() const { return runningScreen(); }

protected:
    void onSuccess(Json::Value& reply) override;

private:
    bool m_awaited = false;
};

}  // namespace kelvo
