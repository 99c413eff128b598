// "gamelogic.role.invitePolite": enters a friend's invitation code.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGetInvited : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.invitePolite";

    // Registers the route.
    NetGetInvited();
    // A null code sends an empty one.
    void request(const char* code);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
