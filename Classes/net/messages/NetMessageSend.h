// "gamelogic.message.send": a mail to another player.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMessageSend : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.send";

    // Registers the route.
    NetMessageSend();
    // A null text sends an empty one.
    void request(int userId, const char* text);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
