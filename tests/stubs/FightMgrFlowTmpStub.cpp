// Skill-record members the turn flow calls, until their bodies land:
// recorded.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

std::vector<SKILL_EFFECT_ARG> CFightMgr::FormatSkillEffectStrToArgs(int casterSide, int casterUnit, int skillId,
                                                                     int level) {
    stubs::record("CFightMgr::FormatSkillEffectStrToArgs", casterSide, casterUnit, skillId, level);
    return {};
}

skillConfig* CFightMgr::GetSkillConfig(int skillId) {
    stubs::record("CFightMgr::GetSkillConfig", skillId);
    return nullptr;
}

}  // namespace kelvo
