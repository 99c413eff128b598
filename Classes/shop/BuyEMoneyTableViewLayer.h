// The gem-pack list. Only what its callers so far use is declared here; the
// screen comes with the shop work.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class BuyEMoneyTableViewLayer : public QMyLayer {
public:
    // Constructed, initialised and autoreleased; null when init fails.
    static BuyEMoneyTableViewLayer* create();
};

}  // namespace kelvo
