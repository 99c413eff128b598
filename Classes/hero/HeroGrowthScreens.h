// The hero screens that wait for a growth, lock or team reply. Only what the
// replies call is declared here; the screens come with the hero screens.
#pragma once

#include "engine/scene/Layer.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "shell/ui/QMyLayer.h"
// Hero screens (b).
#include "hero/UIHeroUpdateLayer.h"
#include "hero/UIUpdateSkillLayer.h"

namespace kelvo {

// The advancement screen.
class UIHeroAdvancedLayer : public QMyLayer {
public:
    void evolutionOk();
    // Upgrades to the next rank once the player accepted the full cost.
    void clickToUpgradeNext();
    // Clear, respectively set, the busy mark with the upgrade button.
    void resetBtnLock();
    void hideBtn();
};

// The icon picker.
class ChoosePlayerIconBtnLayer : public engine::Layer {
public:
    // The server took the new icon.
    void doSetIconOk();
};

}  // namespace kelvo
