// "gamelogic.main.lock": locks or frees a card.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetLockCard : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.lock";

    // Registers the route.
    NetLockCard();
    void request(int cardId, int state, int previousState);
    // Held until the reply is handled or the next set.
    void setTempLayer(engine::Object* detailScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getTempLayer() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetScreenSlot m_detailScreen;
};

}  // namespace kelvo
