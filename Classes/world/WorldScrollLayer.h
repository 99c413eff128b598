// The paged world map of scene 17: pages, area markers, clouds and the
// balloon; tapping an area zooms into it.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class WorldScrollLayer : public QMyLayer {
public:
    // Leaves the open area: the map zooms back out.
    void backToUnScale();
};

}  // namespace kelvo
