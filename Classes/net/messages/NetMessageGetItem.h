// "gamelogic.message.getItem": takes one mail's attachment.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMessageGetItem : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.getItem";

    // Registers the route.
    NetMessageGetItem();
    void request(int mailId);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
