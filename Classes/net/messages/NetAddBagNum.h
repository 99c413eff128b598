// "gamelogic.shop.buyHeroBag": buys room in the card bag.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetAddBagNum : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.shop.buyHeroBag";

    // Registers the route.
    NetAddBagNum();
    void request(engine::Object* bagScreen);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
