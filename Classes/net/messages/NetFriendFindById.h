// "gamelogic.friend.findById": looks a player up by user id.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

// A search's one result replaces the search results (by id or by name).
void showFoundPlayer(const Json::Value& reply);

class NetFriendFindById : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.findById";

    // Registers the route.
    NetFriendFindById();
    void request(int userId);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
