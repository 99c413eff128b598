// "gamelogic.main.resolve": resolves cards into soul and materials.
#pragma once

#include "net/messages/NetSellCard.h"

namespace kelvo {

class NetResolve : public NetCardSelection {
public:
    static constexpr const char* kRoute = "gamelogic.main.resolve";

    // Registers the route.
    NetResolve();
    // An empty selection sends nothing.
    void requestNetResolve(const Json::Value& cards);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
