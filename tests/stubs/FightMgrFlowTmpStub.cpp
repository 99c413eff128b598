// Value-model members the turn flow calls, until their bodies land:
// recorded; a cleared side raises event 9 as the real one does.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::ClearFightInfo(int side) {
    stubs::record("CFightMgr::ClearFightInfo", side);
    NotifyObserver(9, side);
}

float CFightMgr::ChangesValue(int side, int attribute, float delta, int unit) {
    stubs::record("CFightMgr::ChangesValue", side, attribute, delta, unit);
    return delta;
}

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
