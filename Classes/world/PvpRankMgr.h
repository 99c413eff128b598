// The qualifying PvP rank manager. Only what its callers so far use is
// declared here.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace kelvo {

class PvpRankMgr {
public:
    // The list of reward score brackets.
    void clearScoreSection();
    void push_back_ScoreSection(int score);
    // The login reply's season window, its own standing and its rewards.
    void setActivityTime(const std::string& start, const std::string& close);
    void s2c_self(const Json::Value& standing);
    void s2c_reward(const Json::Value& rewards);

    // The shell's common helpers
    // Refreshes the buttons of the main screen after the ticket count changed.
    void updateMainLayerBtnStates();
};

}  // namespace kelvo
