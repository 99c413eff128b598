// Start-up steps of the game shell that other parts of the game call.
#pragma once

namespace kelvo {

// The end of a resource check: the first call in a process loads the texture
// packs, registers the script bindings, starts the script engine and runs
// "game.js"; later calls only log.
void AppDidFinishResUpdate();

}  // namespace kelvo
