// Checks the world screens make before they lead on to a fight.
#pragma once

namespace kelvo {

// True when the hero storage is full; then the "BagIsFull" box (action 33)
// shows the count against the maximum.
bool showBagFullBox();

}  // namespace kelvo
