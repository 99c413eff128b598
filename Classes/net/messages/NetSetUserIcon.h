// "gamelogic.main.setUserIcon": sets the player's icon.
#pragma once

#include <string>

#include "net/NetFamily.h"

namespace kelvo {

// The picture of the hero id into picture; left as it was when the hero
// library has no row for the id.
void setPlayerIcon(int iconId, std::string& picture);

class NetSetUserIcon : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.setUserIcon";

    // Registers the route.
    NetSetUserIcon();
    void request(int iconId);
    // Held until the reply is handled or the next set.
    void setIconBtnLayer(engine::Object* iconPicker) { setScreen(iconPicker); }
    // The screen while it is on stage, else null (logged).
    engine::Object* getIconBtnLayer() const { return runningScreen(); }

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
