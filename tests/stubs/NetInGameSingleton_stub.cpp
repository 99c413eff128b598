// The game singleton's facade accessor: the facade a test set as the answer.
#include "net/NetInGame.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace kelvo {

NetInGame* GameSingleton::getNetInGame() {
    return static_cast<NetInGame*>(stubs::pointerAnswer("GameSingleton::getNetInGame"));
}

}  // namespace kelvo
