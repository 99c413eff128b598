// "onPVPMatchEnemy": push: a rival was found for the relaxed match.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/PvpRelaxDelegates.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPvpMatchEnemy : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onPVPMatchEnemy";

    NetPvpMatchEnemy() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    // Held (through its screen) until the reply is handled or the next set.
    void setPvpRelaxDelegate(readyToRelaxPvp* delegate);
    // The delegate while its screen is on stage, else null (logged).
    readyToRelaxPvp* getPvpRelaxDelegate() const;
    // The base handler, then the wait is over; the reply handling lands with
    // the message itself.
    void netReceiveHandle(Json::Value& message) override;

private:
    NetDelegateSlot<readyToRelaxPvp> m_relax;
};

}  // namespace kelvo
