// The activity manager. Only what the game singleton calls is declared here.
#pragma once

namespace kelvo {

class CActivityMgr {
public:
    // Created on first use.
    static CActivityMgr* GetInstance();
    // Forgets the account's activities.
    void reset();
};

}  // namespace kelvo
