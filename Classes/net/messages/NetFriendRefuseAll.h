// "gamelogic.friend.refuseAll": refuses every pending friend request.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendRefuseAll : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.refuseAll";

    // Registers the route.
    NetFriendRefuseAll();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
