// The friends' rank on the gate just fought, opened after a fight whose
// score improved the player's place. Only what its callers so far use is
// declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class PVERankLayer : public QMyLayer {
public:
    // Autoreleased, or null when it could not be built.
    static PVERankLayer* create();
};

}  // namespace kelvo
