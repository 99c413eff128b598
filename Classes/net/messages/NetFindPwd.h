// "connector.main.findPwd": asks for a forgotten password.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetFindPwd : public NetFamily<> {
public:
    static constexpr const char* kRoute = "connector.main.findPwd";

    // Registers the route.
    NetFindPwd();
    // Null texts are sent empty.
    void request(const char* user, const char* mail);

protected:
    // The mail is on its way: a tip.
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
