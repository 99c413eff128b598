// "connector.main.resetPwd": changes the password.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetResetPwd : public NetFamily<> {
public:
    static constexpr const char* kRoute = "connector.main.resetPwd";

    // Registers the route.
    NetResetPwd();
    // Null texts are sent empty.
    void request(const char* user, const char* oldPassword, const char* newPassword);

protected:
    // A tip, and the password-change screen the singleton holds leaves.
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
