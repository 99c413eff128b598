// "gamelogic.main.checkfcm": sends the identity number for the check.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetCheckIdCard : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.main.checkfcm";

    // Registers the route.
    NetCheckIdCard();
    // Null texts are sent empty; the network manager's trace masks the number.
    void request(const char* name, const char* idNumber);

protected:
    // Checked: the playtime limits are lifted and the world map opens.
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
