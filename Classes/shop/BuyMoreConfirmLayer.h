// The buy-amount dialog for the goods the gem-shop manager remembered. Only
// what its callers so far use is declared here.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class BuyMoreConfirmLayer : public QMyLayer {
public:
    // Constructed, initialised and autoreleased; null when init fails.
    static BuyMoreConfirmLayer* create();
};

}  // namespace kelvo
