// The friend library, owned by the game singleton. Only what its callers so
// far use is declared here.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

class FriendLib {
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

    // The shell's common helpers
    // One friend of the list: the id and the name shown.
    struct FriendEntry {
        int id = 0;
        std::string name;
    };
    // The friend list in its order; empty before the server sent it.
    std::vector<FriendEntry> GetFriendList();
};

}  // namespace kelvo
