// "onAddFriendPass": a new friend's gate scores, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnAddFriendPass : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onAddFriendPass";

    // Registers the route.
    NetOnAddFriendPass();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
