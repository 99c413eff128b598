// "gamelogic.friend.delete": drops a friend.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendDelete : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.delete";

    // Registers the route.
    NetFriendDelete();
    void request(int userId);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
