// "onFightInfo": push: the rival fighter.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightInfo : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightInfo";

    // Registers the route.
    NetOnFightInfo();
    // The rival's fighter to the fight manager.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
