// "onRollMsg": a line for the news ticker, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetScrollMessage : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onRollMsg";

    // Registers the route.
    NetScrollMessage();
    // Sends an empty body on the push route; nothing calls it.
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
