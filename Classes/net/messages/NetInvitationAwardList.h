// "gamelogic.role.invitePoliteRew": the invitation awards and the players invited.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetInvitationAwardList : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.role.invitePoliteRew";

    // Registers the route.
    NetInvitationAwardList();
    void request();
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
