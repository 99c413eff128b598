// What the board skills call of the turn flow, the casting and the PvP
// exchange until those bodies land: recorded, with answers a test sets.
#include "fight/FightMgr.h"
#include "formulas/Formula.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::IsLoading() { return stubs::intAnswer("CFightMgr::IsLoading") != 0; }

// A board effect's value is the raw formula result.
float CFightMgr::CalcValueBySkill(const SKILL_EFFECT_ARG& effect, float base, int unit) {
    (void)unit;
    return GetSkillFormulaResult(effect, base);
}

void CFightMgr::CloseSkillConfirm() { stubs::record("CFightMgr::CloseSkillConfirm"); }

void CFightMgr::OnActionEnd() { stubs::record("CFightMgr::OnActionEnd"); }

bool CFightMgr::IsRevertingChessLayout() { return stubs::intAnswer("CFightMgr::IsRevertingChessLayout") != 0; }

int CFightMgr::GetBombDamageFormulaId() {
    return static_cast<int>(stubs::intAnswer("CFightMgr::GetBombDamageFormulaId"));
}

bool CFightMgr::TryCastSkill(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::TryCastSkill", effect.skillId, effect.index);
    return stubs::intAnswer("CFightMgr::TryCastSkill fails") == 0;
}

void CFightMgr::OnCastSkillEnd(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::OnCastSkillEnd", effect.skillId, effect.index);
}

void CFightMgr::ForgetPVPActionSkill() { stubs::record("CFightMgr::ForgetPVPActionSkill"); }

}  // namespace kelvo
