// "gamelogic.friend.findByName": looks a player up by name.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendFindByName : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.findByName";

    // Registers the route.
    NetFriendFindByName();
    void request(const char* name);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
