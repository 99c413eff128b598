// The result screen of a won PvE fight, over the spoils: the gate's title,
// its score (or the fight's statistics), the assessment stars one by one,
// and the experience bar counting up through every level gained in 1 s,
// then the level-up pop-up or the friends' rank. Quit ends the fight once
// the bar stands still. Main thread only.
#pragma once

#include <vector>

#include "fight/screen/FightSpoilBase.h"

namespace engine {
class ProgressTimer;
}

namespace kelvo {

class CFightPVEResult : public CFightSpoilBase {
public:
    static constexpr float kStarsDelay = 0.7f;
    static constexpr float kStarInterval = 0.25f;
    static constexpr float kShakeDelay = 0.2f;
    static constexpr float kCountUpSeconds = 1.0f;
    static constexpr float kLevelUpDelay = 0.2f;
    // The level search gives up here whatever the formulas say.
    static constexpr int kMaxLevelsGained = 1000;

    static CFightPVEResult* create();
    using CFightSpoilBase::init;
    bool init() override;
    void OnMoveEnded();
    int getAssess();
    void actionAssess();
    void actionScene();
    void UpLevel();
    void UpdateExp();
    void PopUpLevLayer();
    void displayRankChange();
    void details(engine::Object* sender);
    void OnBtnQuit(engine::Object* sender);

    // The bar's percent at a level for an experience: 100 when the level
    // needs nothing more.
    static double PercentAt(int level, double exp);
    // The highest level from `from` whose whole experience exp reaches.
    static int LevelReached(int from, double exp);

    int GetScore() const { return m_score; }
    int GetShownLevel() const { return m_shownLevel; }
    bool IsDetailsShown() const { return m_detailsShown; }
    engine::ProgressTimer* GetExpBar() const { return m_expBar; }
    const std::vector<engine::Node*>& GetToggled() const { return m_toggled; }

private:
    void addGeneralView();
    void addStatistics();
    int rounds();
    // Seconds of a stretch of the count-up: its share of the whole second.
    float share(double percent) const;

    int m_score = 0;
    int m_shownLevel = 0;
    int m_targetLevel = 0;
    int m_stars = 0;
    int m_starsShown = 0;
    float m_percentLeft = 0;
    float m_percentTotal = 0;
    double m_newExp = 0;
    bool m_detailsShown = false;
    engine::Node* m_common = nullptr;           // a child
    qk::qkTextLabel* m_expLabel = nullptr;      // a child of the experience background
    qk::qkTextLabel* m_levLabel = nullptr;      // likewise
    engine::ProgressTimer* m_expBar = nullptr;  // likewise
    std::vector<engine::Node*> m_toggled;       // children swapped by details
};

}  // namespace kelvo
