// One monster of the current group on the fight screen. The screen builds it
// with its figure and labels; the fight reads its unit, boss flags and row.
#pragma once

#include "engine/base/Object.h"
#include "net/MonsterLib.h"

namespace kelvo {

struct FIGHT_MONSTER_INFO : public engine::Object {
    FIGHT_MONSTER_INFO() = default;
    FIGHT_MONSTER_INFO(const FIGHT_MONSTER_INFO& other) : engine::Object() { *this = other; }
    FIGHT_MONSTER_INFO& operator=(const FIGHT_MONSTER_INFO& other) {
        unit = other.unit;
        boss = other.boss;
        groupBoss = other.groupBoss;
        row = other.row;
        return *this;
    }

    // Casts the row's skill when the skill table has it (side 1, level 1).
    void CastSkill();
    // The boss's or the monster's skill sound.
    void OnSkillBegin();

    int unit = 0;                 // 1 to 4: the monster's unit of the enemy side
    unsigned char boss = 0;       // the row's type is 2
    unsigned char groupBoss = 0;  // the group's boss site
    MonsterDB row;
};

}  // namespace kelvo
