// The end of a player-against-player fight: win or loss, the qualifying
// rank and points or the casual rewards (shown when their push comes, also
// after the layer opened), the report and the way back. Observes the fight
// manager from construction to destruction. Main thread only.
#pragma once

#include <vector>

#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightPVPResult : public QMyLayer, public Observer {
public:
    // Only two rewards have places.
    static constexpr int kMaxRewards = 2;
    static constexpr float kSingleRewardX = 264;
    static constexpr float kRewardX[kMaxRewards] = {175, 355};
    static constexpr int kCasualRewardEvent = 27;

    explicit CFightPVPResult(bool winner);
    ~CFightPVPResult() override;
    static CFightPVPResult* create(bool winner);
    bool init() override;
    void OnNotify(int id, long arg) override;
    bool isWinner() const { return m_winner; }
    // Replaces what an earlier call added.
    void showCasualReward();
    void OnClickBackToGame(engine::Object* sender);
    void OnClickBackToComBatReport(engine::Object* sender);
    const std::vector<engine::Node*>& GetCasualNodes() const { return m_casual; }

private:
    void showRankBlock();
    bool m_winner;
    std::vector<engine::Node*> m_casual;  // children added by showCasualReward
};

}  // namespace kelvo
