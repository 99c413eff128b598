// "gamelogic.friend.invite": asks a player to become a friend.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFriendInvite : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.friend.invite";

    // Registers the route.
    NetFriendInvite();
    // The player leaves the search results as soon as the request is queued
    // (not when the closed link refuses it).
    void request(int userId);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
