// "gamelogic.role.entrySigned": the daily sign-in was seen; the reply is ignored.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetSignConfirm : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.entrySigned";

    // Registers the route.
    NetSignConfirm();
    void request();
};

}  // namespace kelvo
