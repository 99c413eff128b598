// "onDeleteFriend": a friend who dropped the player, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnDeleteFriend : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onDeleteFriend";

    // Registers the route.
    NetOnDeleteFriend();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
