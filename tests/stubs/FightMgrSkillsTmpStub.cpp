// What the casting and the buffs call of the turn flow, the guide and the
// PvP exchange until those bodies land: recorded, with answers a test sets.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::SetFightMode(int mode) { stubs::setAnswer("CFightMgr::GetFightMode", static_cast<long long>(mode)); }

void CFightMgr::Process(float) { ProcessTimeBuffSkill(0); }

bool CFightMgr::IsProcessSettleSkill() { return stubs::intAnswer("CFightMgr::IsProcessSettleSkill") != 0; }

void CFightMgr::OnActionBegin() { stubs::record("CFightMgr::OnActionBegin"); }

int CFightMgr::GetFocusSkillSlot() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetFocusSkillSlot")); }

int CFightMgr::GetFocusSkillTriggerRound() {
    return static_cast<int>(stubs::intAnswer("CFightMgr::GetFocusSkillTriggerRound"));
}

void CFightMgr::SetFocusSkillSlot(int slot) {
    stubs::record("CFightMgr::SetFocusSkillSlot", slot);
    stubs::setAnswer("CFightMgr::GetFocusSkillSlot", static_cast<long long>(slot));
}

}  // namespace kelvo
