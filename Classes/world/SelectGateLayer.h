// The gate selection dialog of a map point, of the tutorial map or of a
// pass-gift area: the selected gate's boss and name, the strip of gate
// cards, the friends' ranking or the rewards, the count-down of an activity
// gate, and the entry checks before the fight request. Opened and closed
// through DungeonInfoMgr, which it reads every time it draws.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class SelectGateLayer : public QMyLayer {
public:
    // Autoreleased; null when the layer cannot be built.
    static SelectGateLayer* create();
    // Tells the manager to forget it, when it is the dialog remembered.
    ~SelectGateLayer() override;
    // The selection or a boss changed.
    void updateInterface();
    // The gate strip is still (no move animation runs).
    bool canMovePass();
    // The strip one card on (next) or back.
    void passMove(bool next);
    // Requests the selected gate's monsters and so enters the fight.
    void entryFight();
};

}  // namespace kelvo
