// The unfinished guide gate until its body lands: what a test set (0, none).
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

int CFightMgr::GetUnFinGuidePassId() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetUnFinGuidePassId")); }

}  // namespace kelvo
