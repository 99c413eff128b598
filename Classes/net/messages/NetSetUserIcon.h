// "gamelogic.main.setUserIcon": sets the player's icon.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetSetUserIcon : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.setUserIcon";

    // Registers the route.
    NetSetUserIcon();
    void request(int iconId);
    // Held until the reply is handled or the next set.
    void setIconBtnLayer(engine::Object* iconPicker);
    // The screen while it is on stage, else null (logged).
    engine::Object* getIconBtnLayer() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetScreenSlot m_iconPicker;
};

}  // namespace kelvo
