// "gamelogic.shop.flushPromotions": a new promotion list, paid in gems.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFlushPromotions : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.flushPromotions";

    // Registers the route.
    NetFlushPromotions();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
