// "connector.main.findPwd": asks for a forgotten password.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetFindPwd : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.findPwd";

    // Registers the route.
    NetFindPwd();
    void request(const char* user, const char* mail);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
