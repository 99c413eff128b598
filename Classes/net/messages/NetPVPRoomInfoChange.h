// "roomInfoChange": push: the current room changed.
#pragma once

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetPVPRoomInfoChange : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "roomInfoChange";

    NetPVPRoomInfoChange() = default;
    // Registers the route; the owner calls it right after construction.
    void init();
    // The other side came, left or kicked: the places and the scene follow.
    void netReceiveHandle(Json::Value& message) override;
};

// A guest whose owner left asks for the room list and shows it; anyone
// else stays.
void landlordLeave();
// An empty record in the room place ("landlord" or "lodger") frees it;
// nothing without the member container.
void freeRoomPlace(const char* place);
// The hall's scene switch: no transition, init 0, the current scene pushed.
void showHallScene(int scene);

}  // namespace kelvo
