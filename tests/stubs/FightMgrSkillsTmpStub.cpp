// What the casting calls of the guide until its body lands: the focus slot
// is the answer of "CFightMgr::GetFocusSkillSlot".
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::SetFocusSkillSlot(int slot) {
    stubs::record("CFightMgr::SetFocusSkillSlot", slot);
    stubs::setAnswer("CFightMgr::GetFocusSkillSlot", static_cast<long long>(slot));
}

}  // namespace kelvo
