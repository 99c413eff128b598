// "onAddFriend": a new friend, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnAddFriend : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onAddFriend";

    // Registers the route.
    NetOnAddFriend();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
