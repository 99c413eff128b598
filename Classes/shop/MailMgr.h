// The mail manager. Only what the game singleton calls is declared here.
#pragma once

namespace kelvo {

class CMailMgr {
public:
    // Created on first use.
    static CMailMgr* GetInstance();
    // Empties the mail lists (per-account state).
    void Reset();
};

}  // namespace kelvo
