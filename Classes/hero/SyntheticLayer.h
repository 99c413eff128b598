// Scene 20: a hero just made from fragments. The advancement screen's
// new-hero appearance alone (no material, frame or button), ending on the
// hero's card view; no request. Main thread only.
#pragma once

#include "hero/UIHeroAdvancedLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class SyntheticLayer : public UIHeroAdvancedLayer {
public:
    static constexpr int kScene = 20;
    static constexpr float kAppearDelay = 0.2f;

    static SyntheticLayer* create();
    bool init() override;
    // No entry animation, voice or state change.
    void onEnterTransitionDidFinish() override;
    // The card's own row: the hero shown at the end is the one made.
    void PrepairAfterDB() override;
};

class SyntheticScene : public QMyScene {
public:
    static SyntheticScene* create();
    // The layer alone, with the waiting indicator's group 4.
    bool OnInit() override;
};

}  // namespace kelvo
