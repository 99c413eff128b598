// "hall.hall.location": sends the player's position to the PvP hall.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/PvpRelaxDelegates.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetSendLocation : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "hall.hall.location";

    NetSendLocation() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    // The device position ("%lf|%lf") and area text; kind 1 relaxed, 2 qualifying.
    void request(const char* position, const char* area, int kind);
    // Held (through its screen) until the reply is handled or the next set.
    void setReloadWinCountDelegate(ReloadWinCount* delegate);
    // The delegate while its screen is on stage, else null (logged).
    ReloadWinCount* getReloadWinCountDelegate() const;
    // The win counts (relaxed) or the qualifying match, then the wait is over.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetDelegateSlot<ReloadWinCount> m_winCount;
};

}  // namespace kelvo
