// "gamelogic.message.sendBattleReport": uploads a combat report to be mailed to other players.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetCombatReport : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.message.sendBattleReport";

    // Registers the route.
    NetCombatReport();
    // The combat report manager's body, sent unchanged.
    void request(const Json::Value& body);
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
