// The friend library, owned by the game singleton. Only what its callers so
// far use is declared here.
#pragma once

#include "shell/Subject.h"

namespace kelvo {

class FriendLib : public Subject {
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

    // ---- main toolbar ----
    // Whether the tool-bar warning bit is set (4 mail gift, 2 mail, 1 invitation).
    bool TestToolBarWarningStatus(int bit);
    void ClearToolBarWarningStatus();
};

}  // namespace kelvo
