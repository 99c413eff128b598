// The in-fight settings menu the fight layer's button opens: left-hand
// layout, effect settings, spoils (against monsters), give up, back. It
// pauses nothing; while it exists the fight manager's setting status is on,
// so the fight layer leaves the back key to it. Main thread only.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightSettingLayer : public QMyLayer {
public:
    static constexpr int kLeftHandKey = 4;
    static constexpr int kHandEvent = 11;

    CFightSettingLayer();
    ~CFightSettingLayer() override;
    // A new autoreleased menu; null when it cannot be built.
    static CFightSettingLayer* create();
    bool init() override;
    void OnOperBack() override;
    // The left-hand button of the stored setting is the one shown.
    void UpdateView() override;
    void OnClickEffectSetting(engine::Object* sender);
    // The stored setting becomes 0 or 1 (a stored 2 counts as on).
    void OnClickLeftHand(engine::Object* sender);
    void OnClickSpoil(engine::Object* sender);
    void OnClickQuitFight(engine::Object* sender);

private:
    engine::Node* m_leftHandOn = nullptr;  // children of the menu
    engine::Node* m_leftHandOff = nullptr;
};

// Music and sound volume and the three effect switches, 130 above the
// configured places; back returns to the fight, not to the menu.
class CFightEffectSettingLayer : public QMyLayer {
public:
    static constexpr float kLift = 130;

    static CFightEffectSettingLayer* create();
    bool init() override;
    void OnClickBackToGame(engine::Object* sender);
};

}  // namespace kelvo
