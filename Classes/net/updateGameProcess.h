// The resource-update dialog (download progress of the resource packs). Only
// what its callers so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class updateGameProcess : public QMyLayer {
public:
    // Constructed, initialised and autoreleased; the caller opens it as a
    // modal dialog. Null when init fails.
    static updateGameProcess* create();
};

}  // namespace kelvo
