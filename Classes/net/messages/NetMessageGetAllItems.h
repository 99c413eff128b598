// "gamelogic.message.getAllItems": takes every attachment.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMessageGetAllItems : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.getAllItems";

    // Registers the route.
    NetMessageGetAllItems();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
