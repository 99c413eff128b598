// "gate.gateWay.queryEntry": asks the gate for the game server's address.
// Also the one message that answers the network manager's connect and
// disconnect events: its callbacks move the login driver's status.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

// The tip of a login error code: the text of "STR_LOGIN_ERROR_%03d", else the
// unknown-error text filled with the code by the checked formatter.
std::string loginErrorText(int code);

class NetRequestQueryEntry : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gate.gateWay.queryEntry";

    // Registers the route.
    NetRequestQueryEntry();
    // A null text leaves its key out.
    void request(const char* user, const char* password);
    // An error (a code's text or the "error" text) is a tip and status 0;
    // otherwise the game server's address and its link.
    void netReceiveHandle(Json::Value& message) override;
    // By the connection status at entry; always true (no later delegate).
    bool connectCb(Json::Value& message) override;
    // The reason is null or "detect".
    bool disconnectCb(Json::Value& message) override;
};

}  // namespace kelvo
