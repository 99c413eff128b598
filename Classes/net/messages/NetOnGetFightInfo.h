// "onGetFightInfo": push: the server asks for the own fighter.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnGetFightInfo : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onGetFightInfo";

    // Registers the route.
    NetOnGetFightInfo();
    // The own fighter goes back for the push's type.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
