// "gamelogic.main.upgrade": levels up, advances or trains a skill of a card.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

// A growth reply's "newcard" into the stored card of its id: its values,
// the soul value of its new rank and level, and the hero row of its (maybe
// new) hero id. A card that is not stored is not added.
void newCardRec(const Json::Value& reply);

struct NetUpgradeArgs {
    int cardId = 0;
    int type = 0;  // 0 level-up, 1 advancement, 2 skill-up
    int level = 0;
};

class NetHeroUpgrade : public NetFamily<NetUpgradeArgs> {
public:
    static constexpr const char* kRoute = "gamelogic.main.upgrade";

    // Registers the route.
    NetHeroUpgrade();
    // The level goes only with a level-up (0 otherwise).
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
    // The reply, then the wait of all three screens is over.
    void netReceiveHandle(Json::Value& message) override;
    // From the manager's acceptance of a request to its reply, whatever it
    // says, or a disconnect: the screens send no second one meanwhile.
    bool isAwaited() const { return m_awaited; }
    bool disconnectCb(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;

private:
    NetScreenSlot m_levelUpScreen;
    NetScreenSlot m_advanceScreen;
    NetScreenSlot m_skillScreen;
    bool m_awaited = false;
};

}  // namespace kelvo
