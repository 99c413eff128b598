// "gamelogic.main.getPassInfo": the bosses of a list of gates, for the
// gate selection.
#pragma once

#include <vector>

#include "net/NetFamily.h"

namespace kelvo {

class NetPassBossInfo : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.getPassInfo";

    // Registers the route.
    NetPassBossInfo();
    // "pass_id": the ids joined by "|" (an empty list: the empty text).
    void request(const std::vector<int>& passIds);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
