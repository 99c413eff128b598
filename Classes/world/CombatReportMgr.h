// The recorder of player-against-player fights. Only what its callers so far
// use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CombatReportMgr {
public:
    // Created on first use.
    static CombatReportMgr* GetInstance();
    CombatReportMgr();
    // A round of a recorded fight begins.
    void gameStart();

    // PvP fight messages
    // The kind of the fight's end (0 and 2 qualifying, 1 another).
    void setPvpType(int type);
    void setWinner(int winner);
    int getWinner();
    // The relaxed match's win counts of the player (wins, current streak) and
    // of the rival.
    void setSelfVictory(int wins, int streak);
    void setEnemyVictory(int wins, int currentWins);
    // fight screens (b): the end of a recorded fight, its recipients (an
    // array of role ids) and the report sent to them.
    void finish();
    void addRoleIdData(const Json::Value& roleIds);
    void c2s_data();
};

}  // namespace kelvo
