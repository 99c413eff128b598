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
    void request(const char* longitude, const char* latitude, int kind);
    // Held (through its screen) until the reply is handled or the next set.
    void setReloadWinCountDelegate(ReloadWinCount* delegate);
    // The delegate while its screen is on stage, else null (logged).
    ReloadWinCount* getReloadWinCountDelegate() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetDelegateSlot<ReloadWinCount> m_winCount;
};

}  // namespace kelvo
