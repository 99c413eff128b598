// The plain records of a fight: both sides with their units and masked
// values, the skill effect record and the buff that wraps it, and the small
// records of the scene rule, the drops, the result and the gate table.
//
// Indexes used throughout: side 0 own, 1 enemy; unit 0 the side as a whole,
// 1 to 4 the hero slots or the monsters of the current group; value type 1
// plain value, 2 percentage bonus (a fraction), 3 additive bonus; attributes
// 1 to 16 (1 hp, 2 energy, 3 armour, 4 hp recovery, 5 energy recovery,
// 6 maximum hp, 7 attack, 8 maximum energy, 9 skills usable, 10 may act,
// 11 lifesteal, 12 maximum action points, 13 attack cool-down, 14 skill
// cool-down, 15 maximum hp at load, 16 PvP defence).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/qkEncryptType.h"

namespace kelvo {

constexpr int kFightSides = 2;
constexpr int kFightUnits = 5;
constexpr int kFightValueTypes = 4;
constexpr int kFightAttributes = 17;

// One unit of a side.
struct FIGHT_UNIT_INFO {
    unsigned char flag = 0;  // kept with the save, not read by the fight
    qk::TEncryptType<float> value[kFightValueTypes][kFightAttributes];

    // All 68 values to 0; the flag stays.
    void Clear();
};

// One effect item of a skill, for one target side.
struct SKILL_EFFECT_ARG {
    int index = 0;  // 1-based among the records of one skill
    int count = 0;  // records made from that skill
    int skillId = 0;
    int level = 0;
    int casterSide = 0;  // 0 own side, 1 enemy side
    int casterUnit = 0;  // hero slot, monster unit, 1 passive, 0 scene skill
    int targetUnit = 0;  // the unit being changed while a value effect applies
    int targetSide = 0;
    int effectKind = 0;  // 0 board effect, 1 value effect
    int buffKind = 0;    // 0 immediate, 1 rounds, 2 time
    int duration = 0;    // rounds, or milliseconds
    int fifth = 0;       // the effect code
    int formulaId = 0;   // the skill formula giving the value
    int skillGroup = 0;  // buffs of one non-zero group replace each other
    int attribute = 0;   // fifth % 100: attribute, or board target shape
    int valueType = 0;   // (fifth / 1000) % 10: value type, or board effect type
    int timing = 0;      // self-running skills: 1 owner's round start, 2 settlement start
};

// A buff held in a side's buff list.
struct FIGHT_BUFF {
    int expiry = 0;  // rounds: target side's round counter; time: server ms
    unsigned char applied = 0;
    float saved[kFightUnits] = {0, 0, 0, 0, 0};  // values before the buff, per unit
    SKILL_EFFECT_ARG effect;
    // Timed buffs: server milliseconds outgrow 32 bits, so the end is held
    // whole here; expiry keeps its low 32 bits (the saved form).
    int64_t endTimeMs = 0;

    // Skill id x 10 + effect index.
    int GetKey() const { return effect.skillId * 10 + effect.index; }
    // Sets the end time and its low 32 bits in expiry.
    void SetEndTimeMs(int64_t end) {
        endTimeMs = end;
        expiry = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(end) & 0xFFFFFFFFu));
    }
    // The end time nearest to now whose low 32 bits are low (a loaded save).
    static int64_t NearestEndTimeMs(int32_t low, int64_t now) {
        const int64_t span = int64_t(1) << 32;
        const int64_t base = now - static_cast<int64_t>(static_cast<uint64_t>(now) & 0xFFFFFFFFu);
        int64_t best = base + static_cast<int64_t>(static_cast<uint32_t>(low));
        if (best - now > span / 2)
            best -= span;
        else if (now - best > span / 2)
            best += span;
        return best;
    }
};

// One side.
struct FIGHT_INFO {
    int round = 0;  // rounds the side has begun
    int roleId = 0;
    int faceId = 0;
    int passiveSkillId = 0;
    int passiveSkillLevel = 0;
    std::vector<FIGHT_BUFF> buffs;
    FIGHT_UNIT_INFO units[kFightUnits];
};

// The rule of the current monster group's scene.
struct SCENE_INFO {
    int type = 0;            // 0 none, 1 shield, 2 bomb, 3 seal, 4 transform
    int minCombo = 0;        // 0 for none
    int minFirstScreen = 0;  // 0 for none
    std::string icon;
    std::string name;
    std::string description;

    // The three numbers to 0; the texts stay.
    void Reset() { type = minCombo = minFirstScreen = 0; }
};

struct ID_AMOUNT {
    int id = 0;
    int amount = 0;
    ID_AMOUNT() = default;
    ID_AMOUNT(int i, int a) : id(i), amount(a) {}
};

// What one monster group gives.
struct MONSTER_DROP {
    int card = 0;
    int activityReward = 0;
    int soul = 0;
    int gold = 0;
    int exp = 0;
    int star = 0;
    std::vector<ID_AMOUNT> materials;
};

// The drops earned so far.
struct FIGHT_RESULT {
    int activityReward = 0;
    int soul = 0;
    int gold = 0;
    int exp = 0;
    int star = 0;
    unsigned char won = 0;
    std::vector<int> cards;
    std::vector<ID_AMOUNT> materials;
};

// One entry of the gate table.
struct PASS_INFO {
    int energyCost = 0;
    std::string background;
    std::string name;
};

}  // namespace kelvo
