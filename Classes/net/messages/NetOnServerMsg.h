// "onServerMsg": a server notice: a rating request, a tip or a box.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnServerMsg : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onServerMsg";

    // Registers the route.
    NetOnServerMsg();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
