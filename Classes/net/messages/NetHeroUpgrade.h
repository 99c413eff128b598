// "gamelogic.main.upgrade": levels up, advances or trains a skill of a card.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetHeroUpgrade : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.upgrade";

    // Registers the route.
    NetHeroUpgrade();
    void request(int cardId, int type, int level);
    // Held until the reply is handled or the next set.
    void setUpgrade(engine::Object* levelUpScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getUpgrade() const;
    // Held until the reply is handled or the next set.
    void setHeroAdvancedLayer(engine::Object* advanceScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getHeroAdvancedLayer() const;
    // Held until the reply is handled or the next set.
    void setUpdateSkill(engine::Object* skillScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getUpdateSkill() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetScreenSlot m_levelUpScreen;
    NetScreenSlot m_advanceScreen;
    NetScreenSlot m_skillScreen;
};

}  // namespace kelvo
