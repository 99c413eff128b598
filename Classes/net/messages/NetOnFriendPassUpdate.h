// "onFriendPass": a friend's better gate score, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnFriendPassUpdate : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onFriendPass";

    // Registers the route.
    NetOnFriendPassUpdate();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
