// The bar of scene buttons at the bottom of the world, hero, shop and social
// screens. Only what its callers so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class ToolbarWithScene : public QMyLayer {
public:
    // Removes everything from the arena guide tip holder.
    void removeArenaGuideTip();
};

}  // namespace kelvo
