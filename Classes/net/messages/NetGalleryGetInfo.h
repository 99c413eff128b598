// "gamelogic.gallery.getInfo": which gallery heroes are collected.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetGalleryGetInfo : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.gallery.getInfo";

    // Registers the route.
    NetGalleryGetInfo();
    void request();

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
