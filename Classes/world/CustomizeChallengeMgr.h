// The trial with player-chosen lines. Only what its callers so far use is
// declared here.
#pragma once

namespace kelvo {

class CustomizeChallengeMgr {
public:
    static CustomizeChallengeMgr* GetInstance();
    CustomizeChallengeMgr();
    // 60 plus the selected line's action value; 60 without a selection.
    int getSelectAction();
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
    // The selected line's group value (0 without a line, and for 1): the
    // group a run starts at.
    int getSelectGroup();
    // Builds and sends the run's report.
    void compare(int group, bool flag);
    // Clears the trial state at login.
    void reset();
    // The trial attempts left.
    void setSurplus(int n);
};

}  // namespace kelvo
