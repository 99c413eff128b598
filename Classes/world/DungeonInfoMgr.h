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
    // Clears the per-account state.
    void reset();
};

}  // namespace kelvo
