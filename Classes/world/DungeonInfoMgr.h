// The gate scores among friends. Only what its callers so far use is
// declared here.
#pragma once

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
};

}  // namespace kelvo
