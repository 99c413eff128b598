// "gamelogic.gallery.activeCard": activates a gallery hero; its index in
// the gallery is remembered (the body holds its land id and hero id).
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

struct NetActiveCardArgs {
    int index = 0;
};

class NetGalleryActiveCard : public NetFamily<NetActiveCardArgs> {
public:
    static constexpr const char* kRoute = "gamelogic.gallery.activeCard";

    // Registers the route.
    NetGalleryActiveCard();
    void request(int index, int landId, int heroId);
    // Answers to our own request only.
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
