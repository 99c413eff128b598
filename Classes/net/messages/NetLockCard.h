// "gamelogic.main.lock": locks a card against selling, or frees it.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

struct NetLockArgs {
    int state = 0;     // asked for: 1 locked, 0 free
    int previous = 0;  // shown again when the server refuses
};

class NetLockCard : public NetFamily<NetLockArgs> {
public:
    static constexpr const char* kRoute = "gamelogic.main.lock";

    // Registers the route.
    NetLockCard();
    void request(int cardId, int state, int previousState);
    // The detail screen, held until the next one is set (a reply may come
    // after the screen closed: it then reaches no screen).
    void setTempLayer(engine::Object* detailScreen);
    // The screen while it is on stage, else null (logged).
    engine::Object* getTempLayer() const;
    // From the manager's acceptance of a request to its reply, whatever it
    // says, or a disconnect.
    bool isAwaited() const { return m_awaited; }
    void netReceiveHandle(Json::Value& message) override;
    bool disconnectCb(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;

private:
    NetScreenSlot m_detailScreen;
    bool m_awaited = false;
};

}  // namespace kelvo
