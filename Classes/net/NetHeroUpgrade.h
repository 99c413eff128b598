// "gamelogic.main.upgrade": levels up, advances or trains a skill of a card.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetHeroUpgrade : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.upgrade";

    // Registers the route.
    NetHeroUpgrade();
    void request(int cardId, int type, int level);
    void setUpgrade(engine::Object* levelUpScreen);
    void setHeroAdvancedLayer(engine::Object* advanceScreen);
    void setUpdateSkill(engine::Object* skillScreen);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
