/*
 * Carries a cast's four arguments unchanged from create to Excute; being autoreleased, the helper
 * must be retained by a holder that runs it later.
 */
#include "fight/model/ExcuteSkillHelper.h"

#include "fight/model/FightMgr.h"

namespace kelvo {

CExcuteSkillHelper* CExcuteSkillHelper::create(int casterSide, int casterUnit, int skillId, int level) {
    CExcuteSkillHelper* helper = new CExcuteSkillHelper(casterSide, casterUnit, skillId, level);
    helper->autorelease();
    return helper;
}

void CExcuteSkillHelper::Excute() {
    CFightMgr::GetInstance()->ExcuteSkillImm(m_casterSide, m_casterUnit, m_skillId, m_level);
}

}  // namespace kelvo
