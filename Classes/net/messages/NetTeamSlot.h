// "gamelogic.main.setHeroPos": puts a card into a slot of the fighting team.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetTeamSlot : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.setHeroPos";

    // Registers the route.
    NetTeamSlot();
    void requestNetTeamSlot(int slot, int cardId);
    // From the manager's acceptance of a request to its reply, whatever it
    // says, or a disconnect.
    bool isAwaited() const { return m_awaited; }
    void netReceiveHandle(Json::Value& message) override;
    bool disconnectCb(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
    void onFailure(Json::Value& reply) override;

private:
    bool m_awaited = false;
};

}  // namespace kelvo
