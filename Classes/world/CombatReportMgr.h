// The recorder of player-against-player fights. Only what its callers so far
// use is declared here.
#pragma once

namespace kelvo {

class CombatReportMgr {
public:
    // Created on first use.
    static CombatReportMgr* GetInstance();
    CombatReportMgr();
    // A round of a recorded fight begins.
    void gameStart();
    // The player's PvP wins and current streak.
    void setSelfVictory(int wins, int streak);
};

}  // namespace kelvo
