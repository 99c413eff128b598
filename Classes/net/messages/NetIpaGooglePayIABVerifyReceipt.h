// "ipaServer.ipa.googlePayIAB": the Google Play purchase data and its signature, checked by the server.
// The body is the payment manager's; nothing here logs or keeps it.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetIpaGooglePayIABVerifyReceipt : public NetFamily<> {
public:
    static constexpr const char* kRoute = "ipaServer.ipa.googlePayIAB";

    // Registers the route.
    NetIpaGooglePayIABVerifyReceipt();
    // Sends the body as it stands.
    void request(const Json::Value& body);
    // Every answer to our own receipt goes to the payment manager.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
