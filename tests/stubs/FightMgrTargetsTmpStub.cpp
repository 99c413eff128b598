// What the board skills call of the turn flow, the casting and the PvP
// exchange until those bodies land: recorded, with answers a test sets.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::IsLoading() { return stubs::intAnswer("CFightMgr::IsLoading") != 0; }

void CFightMgr::OnActionEnd() { stubs::record("CFightMgr::OnActionEnd"); }

bool CFightMgr::IsRevertingChessLayout() { return stubs::intAnswer("CFightMgr::IsRevertingChessLayout") != 0; }

int CFightMgr::GetBombDamageFormulaId() {
    return static_cast<int>(stubs::intAnswer("CFightMgr::GetBombDamageFormulaId"));
}

}  // namespace kelvo
