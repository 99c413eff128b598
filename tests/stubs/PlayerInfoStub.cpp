/*
 * Makes real autoreleased player bars, without calling init, and journals their number updates.
 */
#include "shell/ui/PlayerInfo.h"
#include "stubs/StubJournal.h"

namespace kelvo {

PlayerInfo* PlayerInfo::create() {
    auto* bar = new PlayerInfo();
    bar->autorelease();
    return bar;
}

void PlayerInfo::UpdateNum() { stubs::record("PlayerInfo::UpdateNum"); }

}  // namespace kelvo
