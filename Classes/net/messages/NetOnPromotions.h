// "onPromotions": the server's new promotion list.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetOnPromotions : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onPromotions";

    // Registers the route.
    NetOnPromotions();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
