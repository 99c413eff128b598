// What the board skills call of the casting until those bodies land:
// recorded, with answers a test sets.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::TryCastSkill(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::TryCastSkill", effect.skillId, effect.index);
    return stubs::intAnswer("CFightMgr::TryCastSkill fails") == 0;
}

void CFightMgr::OnCastSkillEnd(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::OnCastSkillEnd", effect.skillId, effect.index);
}

void CFightMgr::ForgetPVPActionSkill() { stubs::record("CFightMgr::ForgetPVPActionSkill"); }

}  // namespace kelvo
