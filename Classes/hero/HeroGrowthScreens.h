// The hero screens that wait for a growth, lock or team reply. Only what the
// replies call is declared here; the screens come with the hero screens.
#pragma once

#include "engine/scene/Layer.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "shell/ui/QMyLayer.h"
// Hero screens (b).
#include "hero/UIHeroAdvancedLayer.h"
#include "hero/UIHeroUpdateLayer.h"
#include "hero/UIUpdateSkillLayer.h"

namespace kelvo {

// The icon picker.
class ChoosePlayerIconBtnLayer : public engine::Layer {
public:
    // The server took the new icon.
    void doSetIconOk();
};

}  // namespace kelvo
