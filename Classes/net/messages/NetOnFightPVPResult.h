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
    // The result once per fight: the recorder, the qualifying manager for
    // types 0 and 2, then fight event 26.
    void netReceiveHandle(Json::Value& message) override;
    // A fight started: its result is still to come.
    static void fightStarted();
};

}  // namespace kelvo
