// "onWorldMsg": a world chat line, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnWorldMsg : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onWorldMsg";

    // Registers the route.
    NetOnWorldMsg();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
