// "gamelogic.main.lock": locks or frees a card.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetLockCard : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.lock";

    // Registers the route.
    NetLockCard();
    void request(int cardId, int state, int previousState);
    void setTempLayer(engine::Object* detailScreen);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
