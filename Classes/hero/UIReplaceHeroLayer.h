// The confirmation card of a team-slot replacement: the picked hero's
// portrait, name, level, stars and values, with confirm, return and hero
// information. The bag and the support-hero picker show it as a modal
// dialog; scene 35 shows it as a scene of its own. Main thread only.
#pragma once

#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"

namespace kelvo {

class UIReplaceHeroLayer : public QMyLayer, public GameCommonFun {
public:
    static UIReplaceHeroLayer* create();
    bool init() override;
};

}  // namespace kelvo
