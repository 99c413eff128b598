// "onActivityFlush": push: the running activities and the server's clock.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnActivityFlush : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onActivityFlush";

    // Registers the route.
    NetOnActivityFlush();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
