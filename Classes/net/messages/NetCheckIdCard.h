// "gamelogic.main.checkfcm": sends the identity number for the check.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetCheckIdCard : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "gamelogic.main.checkfcm";

    // Registers the route.
    NetCheckIdCard();
    void request(const char* name, const char* idNumber);
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
