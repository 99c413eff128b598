// "gamelogic.main.guideHandle": tells the server a tutorial guide is done.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGuideHandle : public NetFamily<int> {
public:
    static constexpr const char* kRoute = "gamelogic.main.guideHandle";

    // Registers the route.
    NetGuideHandle();
    void request(int guide);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
