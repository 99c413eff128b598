// "gamelogic.main.enterPass": enters a gate (customize 0 outside the trial
// mode); the reply fills the fight manager and opens the waiting scene.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGateMonster : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.enterPass";

    // Registers the route.
    NetGateMonster();
    // Dropped while an earlier entry waits for its reply. flag: 1 resumes a
    // saved fight of the gate.
    void request(int gateId, int flag, int customize);
    // A reply is due: a request was accepted and nothing answered it yet.
    bool awaitingReply() const { return m_awaiting; }
    // The last request resumes a saved fight.
    bool reloading() const { return m_reload; }
    // A lost link loses the request too; later entries must not wait on it.
    bool disconnectCb(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;

private:
    void netReceiveHandle(Json::Value& message) override;

    int m_passId = 0;
    bool m_reload = false;
    bool m_awaiting = false;
};

}  // namespace kelvo
