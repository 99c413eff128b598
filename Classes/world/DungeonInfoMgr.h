// The gate scores among friends. Only what its callers so far use is
// declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class DungeonInfoMgr {
public:
    // Created on first use.
    static DungeonInfoMgr* GetInstance();
    DungeonInfoMgr();
    // The gate score of the finished fight.
    int getAspt();
    // Closes the gate dialog when one is open.
    void clearGateLayer();
    // Restores the world layer of the map.
    void toWorldLayer();
    // Clears the per-account state.
    void reset();
    // friend-list replies: the friends' gate scores and totals
    void s2c_rank(const Json::Value& friendPass);
    void s2c_total(const Json::Value& totalPass);
    // Drops a friend who is no friend any more from the score lists.
    void delFriendInfo(int userId);
};

}  // namespace kelvo
