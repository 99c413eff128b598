// The gate selection layer. Only what its callers so far use is declared
// here; the screen comes with the world work.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class SelectGateLayer : public QMyLayer {
public:
    // Requests the selected gate's monsters and so enters the fight.
    void entryFight();
};

}  // namespace kelvo
