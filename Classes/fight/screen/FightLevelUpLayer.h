// The pop-up over the PvE result when the fight raised the player's level:
// the new level in digits and what grew with it (energy cap, energy now,
// recovery time, team cost). Closes after 4.5 s or on the first touch;
// closing opens the friends' rank when the place improved. Main thread only.
#pragma once

#include <string>

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightLevelUpLayer : public QMyLayer {
public:
    static constexpr float kCloseSeconds = 4.5f;

    explicit CFightLevelUpLayer(int level) : m_level(level) {}
    static CFightLevelUpLayer* create(int level);
    bool init() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Acts once: the touch and the timed close both call it.
    void closeLayer();
    engine::Node* GetPanel() const { return m_panel; }
    // Seconds as "%d:%02d"; a negative span keeps its sign in front.
    static std::string ClockText(int seconds);

private:
    int m_level;
    bool m_closed = false;
    engine::Node* m_panel = nullptr;  // a child
};

}  // namespace kelvo
