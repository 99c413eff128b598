// The pop-up that shows the queued announcements. Only what its callers so
// far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class AnnouncementLayer : public QMyLayer {
public:
    // Autoreleased; null when it cannot be built.
    static AnnouncementLayer* create();
};

}  // namespace kelvo
