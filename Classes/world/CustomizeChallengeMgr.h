// The trial with player-chosen lines. Only what its callers so far use is
// declared here.
#pragma once

namespace kelvo {

class CustomizeChallengeMgr {
public:
    static CustomizeChallengeMgr* GetInstance();
    // 60 plus the selected line's action value; 60 without a selection.
    int getSelectAction();
    // The monster group the run starts from.
    int getSelectGroup();
    // The run reached group (final: the run ended).
    void compare(int group, bool final);
    void pointsAccumulated(int points);
    // Removes one v from the run's reward moves (a reward piece collected).
    void delActMove(int v);
    // The selected line, -1 none.
    int getSelect();
    void setSelect(int line);
    // The run's points.
    int getCountPoints();
    void setCountPoints(int points);
    // Appends v to the run's reward moves.
    void addActMove(int v);
};

}  // namespace kelvo
