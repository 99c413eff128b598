// "connector.main.register": registers a new account.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetRegisterUser : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.register";

    // Registers the route.
    NetRegisterUser();
    void request(const char* user, const char* password, const char* mail);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
