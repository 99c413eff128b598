// The player bar at the top of the world, hero and shop screens. Only what
// the game singleton calls is declared here; the bar itself comes with its
// screen work.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class PlayerInfo : public QMyLayer {
public:
    // Autoreleased.
    static PlayerInfo* create();
    // Rebuilds the bar's numbers from the singleton's values.
    void UpdateNum();
    // Shows the bar (opacity 255, top band visible).
    void show();
};

}  // namespace kelvo
