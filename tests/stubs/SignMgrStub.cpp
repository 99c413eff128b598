// The sign-in manager's questionnaire flags until they land: recorded.
#include "shop/SignMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void SignMgr::setQuestHone(bool due) { stubs::record("SignMgr::setQuestHone", due); }

void SignMgr::setQuestPvp(bool due) { stubs::record("SignMgr::setQuestPvp", due); }

}  // namespace kelvo
