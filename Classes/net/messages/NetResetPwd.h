// "connector.main.resetPwd": changes the password.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetResetPwd : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.resetPwd";

    // Registers the route.
    NetResetPwd();
    void request(const char* user, const char* oldPassword, const char* newPassword);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
