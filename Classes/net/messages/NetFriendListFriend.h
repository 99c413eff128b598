// "gamelogic.friend.listFriend": the friend list, the friends' gate scores and the list's size.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendListFriend : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.listFriend";

    // Registers the route.
    NetFriendListFriend();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
