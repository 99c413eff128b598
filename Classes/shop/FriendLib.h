// The friend library, owned by the game singleton. Only what its callers so
// far use is declared here.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "shell/Subject.h"

namespace kelvo {

class FriendInfo;

// Friend screens hear event 28 (redraw) and 29 (redraw, keeping the
// list's scroll position).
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
    // friend replies and pushes: three sets of records keyed by id, in the
    // order added (an id present is replaced in its place); the sets retain
    // what they are given.
    void ClearFriendList();
    void addFriendList(FriendInfo* info);
    void DeleteFriend(int userId);
    void ClearFriendRequest();
    void addFriendRequest(FriendInfo* info);
    void DeleteFriendRequest(int requestId);
    void ClearFriendQuery();
    void addFriendQuery(FriendInfo* info);
    void DeleteFriendQuery(int userId);
    // A friend by user id, or null.
    FriendInfo* FetchFriendInfo(int userId);
    void SetMaxFriend(int count);
    // ORs a bit into the friends button's warnings: 1 a friend request, 2 an
    // unread mail, 4 a mail with an attachment.
    void AddToolBarWarningStatus(int bit);
    void UpdateFriendSceneView();
    void SaveFriendTableViewPos();

    // ---- main toolbar ----
    // Whether the tool-bar warning bit is set (4 mail gift, 2 mail, 1 invitation).
    bool TestToolBarWarningStatus(int bit);
    void ClearToolBarWarningStatus();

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
