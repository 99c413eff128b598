// The create of the game's node classes: made, initialised and autoreleased;
// null, nothing kept, when the init fails.
#pragma once

namespace kelvo {

template <class Made>
Made* CreateNode() {
    Made* made = new Made();
    if (!made->init()) {
        made->release();
        return nullptr;
    }
    made->autorelease();
    return made;
}

}  // namespace kelvo
