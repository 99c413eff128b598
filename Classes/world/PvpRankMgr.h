// The qualifying PvP rank manager. Only what its callers so far use is
// declared here.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace kelvo {

// The player's qualifying standing.
struct PvpRankInfo {
    int points = 0;
    int rank = 0;
    int protection = 0;
};

class PvpRankMgr {
public:
    // Reached through Singleton<>.
    PvpRankMgr();
    // The list of reward score brackets.
    void clearScoreSection();
    void push_back_ScoreSection(int score);
    // The login reply's season window, its own standing and its rewards.
    void setActivityTime(const std::string& start, const std::string& close);
    void s2c_self(const Json::Value& standing);
    void s2c_reward(const Json::Value& rewards);

    // ---- player bar ----
    PvpRankInfo getRankInfo();
    // The medal picture of a rank and its points.
    std::string getMedalsPath(int rank, int points);
    // The shell's common helpers
    // Refreshes the buttons of the main screen after the ticket count changed.
    void updateMainLayerBtnStates();
};

}  // namespace kelvo
