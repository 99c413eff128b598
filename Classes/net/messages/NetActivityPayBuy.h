// "gamelogic.activity.actGems": the paying and buying activities' goods.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetActivityPayBuy : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.activity.actGems";

    // Registers the route.
    NetActivityPayBuy();
    // The "act_id" of the running activities of types 1 and 2 (0: none).
    void request(int pay, int buy);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
