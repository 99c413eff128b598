// "gamelogic.shop.buyHeroBag": buys room in the hero bag.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetAddBagNum : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.shop.buyHeroBag";

    // Registers the route.
    NetAddBagNum();
    // The bag screen waits for the reply (held until then).
    void request(engine::Object* bagScreen);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
