// "onFriendUpdate": a friend's presence and signature, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnFriendUpdate : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onFriendUpdate";

    // Registers the route.
    NetOnFriendUpdate();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
