// "onFightPVP_Result": push: the PvP fight's result.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetOnFightPVPResult : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "onFightPVP_Result";

    // Registers the route.
    NetOnFightPVPResult();
    // The base handler; the push handling lands with the message itself.
    void netReceiveHandle(Json::Value& message) override;
};

}  // namespace kelvo
