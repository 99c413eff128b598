// The hero card screen of the hero selected in the gallery. Only what its
// callers so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class UIHeroInfoLayer : public QMyLayer {
public:
    // Autoreleased, or null when it could not be built.
    static UIHeroInfoLayer* create();
};

}  // namespace kelvo
