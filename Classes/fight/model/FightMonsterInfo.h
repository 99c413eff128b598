// One monster of the current group on the fight screen, in unit order. The
// screen adds its figure and labels; the fight reads its unit, boss flags and
// row.
#pragma once

namespace kelvo {

class MonsterDB;

struct FIGHT_MONSTER_INFO {
    // A monster with a skill row casts it (side 1, level 1).
    void CastSkill() const;
    // The boss's or the monster's skill sound.
    void OnSkillBegin() const;
    // The boss's or the monster's attack sound.
    void OnAtkBegin() const;

    int unit = 0;                 // 1 to 4: the monster's unit of the enemy side
    unsigned char boss = 0;       // the row's type is 2
    unsigned char groupBoss = 0;  // the group's boss site
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    const MonsterDB* row = nullptr;  // the library's row; null for a rival picture
};

}  // namespace kelvo
