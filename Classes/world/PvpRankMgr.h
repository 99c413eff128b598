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

    // PvP fight and rank messages
    // The server started a qualifying fight.
    void setServerStart(bool started);
    // A qualifying fight's result.
    void s2c_result(const Json::Value& result);
    void clearRankData();
    // The rank list reply, as the server sent it.
    void s2c_rank(const Json::Value& ranks);
    // The score tips reply.
    void s2c_tips(const Json::Value& tips);
    // The position reply of a qualifying match.
    void s2c_match(const Json::Value& match);
    // A qualifying rival was found: the standing so far becomes the previous
    // one, then the match push itself.
    void setPreRankInfo();
    void s2c_start(const Json::Value& match);
    // ---- player bar ----
    PvpRankInfo getRankInfo();
    // The medal picture of a rank and its points.
    std::string getMedalsPath(int rank, int points);
    // fight screens (b): the changes of the last qualifying result, that
    // result's type (0 none), and the result made the own standing.
    PvpRankInfo getDiffRankInfo();
    int getResultType();
    void copyResultInfoToRankInfo();
    // The shell's common helpers
    // Refreshes the buttons of the main screen after the ticket count changed.
    void updateMainLayerBtnStates();
};

}  // namespace kelvo
