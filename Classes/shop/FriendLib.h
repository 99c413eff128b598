// The friend library, owned by the game singleton. Only what its callers so
// far use is declared here.
#pragma once

#include "engine/base/Object.h"
#include "shell/Subject.h"

namespace kelvo {

class FriendLib : public engine::Object, public Subject {
public:
    // How many friends the friend list holds.
    int GetFriendCount();
    // Opens the lending screen for the friend chosen on the friend screen.
    void OpenSupportFriendScene();
    // Asks the server for the friend list.
    void RequestInfo();
    // Asks the server to drop the friend with that id.
    void ReqFriendDelete(int friendId);
    // Refuses every pending friend request.
    void ReqFriendRefuseAll();
    // Buys more support sends for today.
    void ReqHelpBuyHelpTimes();
};

}  // namespace kelvo
