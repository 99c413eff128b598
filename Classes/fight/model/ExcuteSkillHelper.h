// A skill cast held back for the cut-in: the action that waits on the board's
// node owns it and calls Excute when the wait is over.
#pragma once

#include "engine/base/Object.h"

namespace kelvo {

class CExcuteSkillHelper : public engine::Object {
public:
    // New and autoreleased.
    static CExcuteSkillHelper* create(int casterSide, int casterUnit, int skillId, int level);
    // Casts the skill now on the fight manager.
    void Excute();

    int GetCasterSide() const { return m_casterSide; }
    int GetCasterUnit() const { return m_casterUnit; }
    int GetSkillId() const { return m_skillId; }
    int GetLevel() const { return m_level; }

private:
    CExcuteSkillHelper(int casterSide, int casterUnit, int skillId, int level)
        : m_casterSide(casterSide), m_casterUnit(casterUnit), m_skillId(skillId), m_level(level) {}

    int m_casterSide;
    int m_casterUnit;
    int m_skillId;
    int m_level;
};

}  // namespace kelvo
