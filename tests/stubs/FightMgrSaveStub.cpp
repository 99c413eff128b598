// The fight save until its bodies land: recorded only.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::SaveData() { stubs::record("CFightMgr::SaveData"); }

void CFightMgr::LoadChessBoard() { stubs::record("CFightMgr::LoadChessBoard"); }

}  // namespace kelvo
