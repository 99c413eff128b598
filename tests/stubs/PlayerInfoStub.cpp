#include "shell/ui/PlayerInfo.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void PlayerInfo::UpdateNum() { stubs::record("PlayerInfo::UpdateNum"); }

}  // namespace kelvo
