// "onMessages": new mails, pushed.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnMessages : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onMessages";

    // Registers the route.
    NetOnMessages();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
