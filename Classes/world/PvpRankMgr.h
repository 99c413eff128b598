// The qualifying PvP rank manager. Only what its callers so far use is
// declared here.
#pragma once

namespace kelvo {

class PvpRankMgr {
public:
    // Reached through Singleton<>.
    PvpRankMgr();
    // The list of reward score brackets.
    void clearScoreSection();
    void push_back_ScoreSection(int score);
};

}  // namespace kelvo
