// "onPVPMatchEnemy": push: a rival was found for the relaxed match.
#pragma once

#include "engine/base/Object.h"
#include "net/NetFamily.h"
#include "net/PvpRelaxDelegates.h"
#include "net/qkNetManager.h"

namespace kelvo {

class EnemyInfo;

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
    // An error is a tip. Otherwise the qualifying manager hears of a
    // qualifying match, the rival record is filled and the waiting screen
    // told; the wait is then over.
    void netReceiveHandle(Json::Value& message) override;
    // Heroes read from one push at most; a line-up has far fewer.
    static constexpr int kMaxHeroes = 20;

private:
    static void fillRival(EnemyInfo& rival, const Json::Value& message);

    NetDelegateSlot<readyToRelaxPvp> m_relax;
};

}  // namespace kelvo
