// "ipaServer.ipa.appStoreIAP": an App Store receipt with the verification id, checked by the server.
// The body is the payment manager's; nothing here logs or keeps it.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetIpaAppStoreVerifyReceipt : public NetFamily<> {
public:
    static constexpr const char* kRoute = "ipaServer.ipa.appStoreIAP";

    // Registers the route.
    NetIpaAppStoreVerifyReceipt();
    // Sends the body as it stands.
    void request(const Json::Value& body);
    // Every answer to our own receipt goes to the payment manager.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
