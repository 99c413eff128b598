// The fight manager's modes and round hooks until their bodies land: the
// plain fight's answers (fight mode 1, act mode 0), or what a test set.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

int CFightMgr::GetFightMode() {
    const long long mode = stubs::intAnswer("CFightMgr::GetFightMode");
    return mode ? static_cast<int>(mode) : 1;
}

int CFightMgr::GetActMode() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetActMode")); }

void CFightMgr::OnChessBoardStateChanged() { stubs::record("CFightMgr::OnChessBoardStateChanged"); }

void CFightMgr::OnSettleBegin() { stubs::record("CFightMgr::OnSettleBegin"); }

}  // namespace kelvo
