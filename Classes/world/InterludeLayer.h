// The interlude screen after a won gate. Only what its callers so far use
// is declared here.
#pragma once

#include "shell/QMyLayer.h"

namespace kelvo {

class InterludeLayer : public QMyLayer {
public:
    // The screen of section n of "ini/interlude.ini", autoreleased; null
    // when it cannot be built.
    static InterludeLayer* create(int n);
};

}  // namespace kelvo
