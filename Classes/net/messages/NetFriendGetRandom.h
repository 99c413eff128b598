// "gamelogic.friend.getRandom": a few players the player may invite.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendGetRandom : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.getRandom";

    // Registers the route.
    NetFriendGetRandom();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
