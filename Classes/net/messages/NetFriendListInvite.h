// "gamelogic.friend.listInvite": the friend requests the player received.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendListInvite : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.listInvite";

    // Registers the route.
    NetFriendListInvite();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
