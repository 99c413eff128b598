// "gamelogic.shop.useItem": uses an item of the material bag.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetUseItem : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.useItem";

    // Registers the route.
    NetUseItem();
    void request(int itemId);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
