// "gamelogic.set.signatrue": sets the player's signature.
#pragma once

#include <string>

#include "net/NetFamily.h"

namespace kelvo {

class NetSetSignature : public NetFamily<std::string> {
public:
    static constexpr const char* kRoute = "gamelogic.set.signatrue";

    // Registers the route.
    NetSetSignature();
    void request(const char* text);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
