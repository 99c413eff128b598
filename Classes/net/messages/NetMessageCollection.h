// "gamelogic.message.collection": keeps a combat report, or no longer.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetMessageCollection : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.collection";

    // Registers the route.
    NetMessageCollection();
    void request(int mailId, int keep);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
