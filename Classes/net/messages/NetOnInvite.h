// "onInvite": a friend request, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnInvite : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onInvite";

    // Registers the route.
    NetOnInvite();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
