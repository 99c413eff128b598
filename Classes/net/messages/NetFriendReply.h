// "gamelogic.friend.reply": accepts or refuses a friend request.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendReply : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.reply";

    // Registers the route.
    NetFriendReply();
    void request(int requestId, bool accept);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
