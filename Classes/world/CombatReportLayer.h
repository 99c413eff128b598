// The report screen of a recorded player-against-player fight. Only what
// its callers so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CombatReportLayer : public QMyLayer {
public:
    // Autoreleased, or null when it could not be built.
    static CombatReportLayer* create();
};

}  // namespace kelvo
