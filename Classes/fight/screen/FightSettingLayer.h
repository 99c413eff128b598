// The in-fight settings menu the fight layer's button opens. Its body comes
// with the in-fight menus.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightSettingLayer : public QMyLayer {
public:
    // A new autoreleased menu; null when it cannot be built.
    static CFightSettingLayer* create();
};

}  // namespace kelvo
