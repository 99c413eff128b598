// "gamelogic.main.setUserIcon": sets the player's icon.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetSetUserIcon : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.setUserIcon";

    // Registers the route.
    NetSetUserIcon();
    void request(int iconId);
    void setIconBtnLayer(engine::Object* iconPicker);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
