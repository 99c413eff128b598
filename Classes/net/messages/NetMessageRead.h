// "gamelogic.message.read": a mail's text and attachment, or a combat report to play.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMessageRead : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.read";

    // Registers the route.
    NetMessageRead();
    void request(int mailId);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
