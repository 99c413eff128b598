// "gamelogic.role.getPoliteRew": takes an invitation award row.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetInvitationAward : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.getPoliteRew";

    // Registers the route.
    NetInvitationAward();
    void request(int type, int condition);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
