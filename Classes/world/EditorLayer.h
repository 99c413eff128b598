// The layout editor overlay of development builds. Only what its callers so
// far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class EditorLayer : public QMyLayer {
public:
    // True when any of the bits is set in the editor's mode (1 catch, 2 the
    // fight's board).
    bool TestMode(int mode);
};

}  // namespace kelvo
