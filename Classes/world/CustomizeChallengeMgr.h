// The trial with player-chosen lines. Only what its callers so far use is
// declared here.
#pragma once

namespace Json {
class Value;
}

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
    // The login reply's trial set-up and rewards, and the tries left.
    void s2c_config(const Json::Value& config);
    void s2c_reward(const Json::Value& rewards);
    void setSurplus(int tries);
    // Enters the trial.
    void entry();
    // Clears the trial state at login.
    void reset();
    // trial replies
    void s2c_role(const Json::Value& reply);
    void s2c_rank(const Json::Value& reply);
    void s2c_lineup(const Json::Value& reply);
    void s2c_fight(const Json::Value& reply);
};

}  // namespace kelvo
