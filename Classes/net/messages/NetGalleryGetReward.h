// "gamelogic.gallery.getReward": claims a gallery land's reward.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGalleryGetReward : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.gallery.getReward";

    // Registers the route.
    NetGalleryGetReward();
    void request(int landId);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
