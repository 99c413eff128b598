// The casting and buff members the turn flow calls, until their bodies
// land: recorded; a passive item may run unless a test set
// "CFightMgr::CheckPVPCastSkill.refuse"; a skill value is what a test set.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::ExcuteSkill(int casterSide, int casterUnit, int skillId, int level) {
    stubs::record("CFightMgr::ExcuteSkill", casterSide, casterUnit, skillId, level);
}

void CFightMgr::ExcuteSkill(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::ExcuteSkill effect", effect.skillId, effect.index, effect.timing);
}

bool CFightMgr::CheckPVPCastSkill(const SKILL_EFFECT_ARG& effect) {
    stubs::record("CFightMgr::CheckPVPCastSkill", effect.skillId, effect.index);
    return stubs::intAnswer("CFightMgr::CheckPVPCastSkill.refuse") == 0;
}

float CFightMgr::CalcValueBySkill(const SKILL_EFFECT_ARG& effect, float base, int unit) {
    stubs::record("CFightMgr::CalcValueBySkill", effect.skillId, effect.index, base, unit);
    return static_cast<float>(stubs::floatAnswer("CFightMgr::CalcValueBySkill"));
}

void CFightMgr::ProcessRoundBuffSkill(int side) { stubs::record("CFightMgr::ProcessRoundBuffSkill", side); }

void CFightMgr::ProcessTimeBuffSkill(int side) { stubs::record("CFightMgr::ProcessTimeBuffSkill", side); }

void CFightMgr::CloseSkillConfirm() { stubs::record("CFightMgr::CloseSkillConfirm"); }

void CFightMgr::ForgetSkillConfirm() { stubs::record("CFightMgr::ForgetSkillConfirm"); }

}  // namespace kelvo
