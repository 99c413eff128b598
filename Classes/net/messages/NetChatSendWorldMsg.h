// "chat.chat.sendWorldMsg": a line for the world chat (it comes back by "onWorldMsg").
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetChatSendWorldMsg : public NetFamily<> {
public:
    static constexpr const char* kRoute = "chat.chat.sendWorldMsg";

    // Registers the route.
    NetChatSendWorldMsg();
    // A null text sends an empty one.
    void request(const char* text);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
