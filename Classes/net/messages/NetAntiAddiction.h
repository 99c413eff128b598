// "onFCMtip": push: the playtime notice.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetAntiAddiction : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFCMtip";

    // Registers the route.
    NetAntiAddiction();
    // The base handler; the reply handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
