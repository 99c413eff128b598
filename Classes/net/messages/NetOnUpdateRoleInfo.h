// "updateRoleInfo": push: the role's values changed on the server.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnUpdateRoleInfo : public NetFamily<> {
public:
    static constexpr const char* kRoute = "updateRoleInfo";

    // Registers the route.
    NetOnUpdateRoleInfo();

protected:
    // The role values, then the player bar redrawn.
    void onSuccess(Json::Value& push) override;
};

}  // namespace kelvo
