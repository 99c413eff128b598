// "ipaServer.ipa.getVerify": a fresh id the server verifies receipts under.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetIpaGetVerify : public NetFamily<> {
public:
    static constexpr const char* kRoute = "ipaServer.ipa.getVerify";

    // Registers the route.
    NetIpaGetVerify();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
