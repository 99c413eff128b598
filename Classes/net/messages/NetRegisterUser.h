// "connector.main.register": registers a new account.
#pragma once

#include <string>

#include "net/NetFamily.h"

namespace kelvo {

// "phoneType", "package" and "device" {"idfa", "idfv"}: what the login
// requests tell the server about the device.
void addLoginDeviceFields(Json::Value& body);

struct RegisterArgs {
    std::string user;
    std::string password;
};

class NetRegisterUser : public NetFamily<RegisterArgs> {
public:
    static constexpr const char* kRoute = "connector.main.register";

    // Registers the route.
    NetRegisterUser();
    // Null texts are sent empty.
    void request(const char* user, const char* password, const char* mail);

protected:
    // "success" 1, even beside an "error" tip: the account is stored (the
    // password only sealed) and role creation opens.
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
