// The world-boss result dialog of the fight screens. Only what its callers
// so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class FightBossResultLayer : public QMyLayer {
public:
    // Autoreleased, or null when it could not be built.
    static FightBossResultLayer* create(int damage);
};

}  // namespace kelvo
