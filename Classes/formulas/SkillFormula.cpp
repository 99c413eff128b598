// The native reference of the skill formulas: a formula id selects one of a
// few shapes with constants of its own. The values are the fight manager's
// plain values (the script is handed the effective ones).
#include <algorithm>
#include <cmath>
#include <vector>

#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"

namespace {

// The fight values a formula may read.
enum Value { kArmourOther, kHpOther, kMaxHp, kMaxHpOther, kAttack, kMaxEnergySecond };

// In the shapes, x is the caller's base value, c, k, K and r are the formula's number, A is the
// other side's armour, T the unit's attack and V the fight value the formula names. All but the
// constant shape round down at the end.
enum Shape {
    kConstant,        // c
    kOffset,          // floor(x + k)
    kArmour,          // floor(x - max(K - A, 1))
    kArmourByAttack,  // floor(x - max(3T - A, 1))
    kScaled,          // floor(x + V x r)
    kScale,           // floor(x x r)
};

// What number means depends on the shape. Only kScaled looks at value; the armour shapes fetch
// their fight values by fixed names, so value is a filler for every other shape.
struct Formula {
    Shape shape;
    double number;
    Value value;
};

// The base value plays no part in a constant, and the number is returned without rounding, so
// fractions such as 0.2 survive.
Formula C(double c) { return {kConstant, c, kArmourOther}; }
Formula X(double k) { return {kOffset, k, kArmourOther}; }
// The amount taken off is never below 1. With K = 300 and base 500, armour 100 takes off 200 and
// leaves 300, while armour 400 takes off 1 and leaves 499.
Formula Armour(double k) { return {kArmour, k, kArmourOther}; }
// The zero is a filler: three times the attack stands in for K.
Formula Armour3T() { return {kArmourByAttack, 0, kAttack}; }
// A negative ratio lowers the base value, as in XV(-0.2, kHpOther), which takes off a fifth of
// that value.
Formula XV(double r, Value v) { return {kScaled, r, v}; }
Formula XTimes(double r) { return {kScale, r, kArmourOther}; }

// One row of the lookup table; the id is the full formula id, effect digit included.
struct Entry {
    int id;
    Formula formula;
};

// One skill of the families 11 to 14: its steps (a range) and its effects by
// step; an empty second list for a skill with one effect.
struct StepRow {
    // The lists are indexed by step - firstStep, so first needs lastStep - firstStep + 1 formulas,
    // and second either as many or none at all. A shorter list would be read past its end.
    int family;
    int skill;
    int firstStep;
    int lastStep;
    std::vector<Formula> first;
    std::vector<Formula> second;
};

// Merges two sources into one sorted table: the step rows, whose ids are computed, and the single
// entries, whose ids are written out in full.
std::vector<Entry> buildTable() {
    const std::vector<StepRow> rows = {
        {11, 1, 1, 5, {Armour(300), Armour(1000), Armour(2400), Armour(6000), Armour(12000)}, {}},
        {11, 2, 1, 5, {Armour(300), Armour(1000), Armour(2400), Armour(6000), Armour(12000)}, {}},
        {12, 1, 2, 4, {C(0.2), C(0.2), C(0.3)}, {}},
        {12, 2, 1, 3, {X(250), X(800), X(2000)}, {}},
        {12, 3, 1, 2, {C(1), C(1)}, {}},
        {12, 4, 1, 3, {Armour(300), Armour(1000), Armour(2400)}, {}},
        {12, 5, 2, 3, {C(5), C(6)}, {}},
        {12, 6, 2, 4, {C(1.5), C(1.5), C(2)}, {}},
        {12, 7, 1, 3, {X(250), X(800), X(2000)}, {}},
        {12, 8, 1, 2, {C(1), C(1)}, {}},
        {12, 9, 1, 3, {Armour(300), Armour(1000), Armour(2400)}, {}},
        {12, 10, 2, 3, {C(5), C(6)}, {}},
        {12, 11, 2, 4, {C(0.5), C(0.5), C(0.75)}, {}},
        {12, 12, 1, 3, {X(250), X(800), X(2000)}, {}},
        {12, 13, 1, 2, {C(1), C(1)}, {}},
        {12, 14, 1, 3, {Armour(300), Armour(1000), Armour(2400)}, {}},
        {12, 15, 2, 3, {C(5), C(6)}, {}},
        {13, 1, 3, 4, {C(2), C(2)}, {}},
        {13, 2, 3, 4, {C(4), C(4)}, {}},
        {13, 3, 3, 4, {C(0), C(0)}, {}},
        {13, 4, 3, 4, {C(0), C(0)}, {}},
        {13, 5, 3, 4, {C(0), C(1)}, {}},
        {13, 6, 3, 4, {C(0), C(1)}, {}},
        {13, 7, 3, 4, {C(1), C(1)}, {}},
        {13, 8, 3, 4, {XV(-0.2, kHpOther), XV(-0.25, kHpOther)}, {}},
        {13, 9, 3, 4, {C(4), C(4)}, {}},
        {13, 10, 3, 4, {C(1), C(1)}, {}},
        {13, 11, 3, 4, {X(1200), X(3000)}, {}},
        {13, 12, 3, 4, {Armour(1200), Armour(3000)}, {X(1200), X(3000)}},
        {13, 13, 3, 4, {C(2), C(2)}, {}},
        {13, 14, 3, 4, {C(4), C(4)}, {}},
        {13, 15, 3, 4, {C(1), C(1)}, {}},
        {13, 16, 3, 4, {C(1), C(1)}, {}},
        {13, 17, 3, 4, {C(4), C(6)}, {}},
        {13, 18, 3, 4, {C(1), C(1)}, {}},
        {13, 19, 3, 4, {X(2000), X(5000)}, {}},
        {13, 20, 3, 4, {C(0), C(1)}, {}},
        {13, 22, 3, 4, {C(4), C(4)}, {}},
        {13, 23, 3, 4, {C(1), C(1)}, {}},
        {13, 24, 3, 4, {XV(0.5, kMaxEnergySecond), XV(0.5, kMaxEnergySecond)}, {C(-1), C(-1)}},
        {14, 1, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 2, 3, 5, {Armour(1200), Armour(3000), Armour(6000)}, {X(1200), X(3000), X(6000)}},
        {14, 3, 3, 5, {C(100000), C(250000), C(500000)}, {}},
        {14, 4, 3, 5, {C(0), C(0), C(0)}, {}},
        {14, 5, 3, 5, {C(3), C(3), C(3)}, {}},
        {14, 6, 3, 5, {C(0), C(0), C(1)}, {}},
        {14, 7, 3, 5, {C(0), C(0), C(1)}, {}},
        {14, 8, 3, 5, {X(2000), X(5000), X(10000)}, {}},
        {14, 9, 3, 5, {C(0), C(0), C(0)}, {}},
        {14, 10, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 11, 3, 5, {C(3), C(3), C(3)}, {}},
        {14, 12, 3, 5, {C(2), C(2), C(2)}, {}},
        {14, 13, 3, 5, {C(3), C(3), C(3)}, {}},
        {14, 14, 3, 5, {C(0.2), C(0.25), C(0.3)}, {}},
        {14, 15, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 16, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 17, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 18, 3, 5, {C(1), C(1), C(1)}, {}},
        {14, 19, 3, 5, {C(2), C(2), C(2)}, {}},
        {14, 20, 3, 5, {C(0), C(0), C(1)}, {}},
        {14, 21, 3, 5, {X(-450), X(-1000), X(-2000)}, {}},
        {14, 22, 3, 5, {C(5), C(5), C(5)}, {}},
        {14, 23, 3, 5, {C(0.3), C(0.35), C(0.4)}, {C(-0.8), C(-0.9), C(-1)}},
        {14, 24, 3, 5, {X(4000), X(10000), X(20000)}, {C(0), C(0), C(0)}},
    };
    // Ids of families 24, 30 and 40 are listed one by one. Those of family 24 have the same digit
    // layout as the step rows: 2402302 is family 24, skill 23, step 0, effect 2.
    std::vector<Entry> table = {
        {11, C(1)},
        {22, C(0)},
        {2100101, C(0.1)},
        // Family 24: step 0.
        {2400101, C(0)},
        {2400201, C(3)},
        {2400301, C(1)},
        {2400401, C(-0.3)},
        {2400501, C(0)},
        {2400601, C(1)},
        {2400701, C(0.2)},
        {2400801, C(0.4)},
        {2400901, Armour3T()},
        {2401001, C(1)},
        {2401101, C(2)},
        {2401201, XV(0.05, kMaxHp)},
        {2401301, C(1)},
        {2401401, C(1)},
        {2401501, C(0.15)},
        {2401601, C(2)},
        {2401701, C(3)},
        {2401801, C(1)},
        {2401901, C(-0.1)},
        {2402001, C(0.1)},
        {2402101, C(1)},
        {2402201, C(3)},
        {2402301, XV(0.05, kHpOther)},
        {2402302, XTimes(0.95)},
        {2402401, XV(0.1, kMaxEnergySecond)},
        // Family 30.
        {3000011, C(-0.25)},
        {3000021, C(-1)},
        {3000031, C(-1)},
        {3000041, C(1)},
        {3000051, XV(-0.2, kHpOther)},
        {3000061, XV(0.2, kMaxHp)},
        {3000071, C(1000)},
        {3000081, C(5000)},
        {3000091, C(15000)},
        {3000101, C(30000)},
        {3000111, C(1)},
        {3000121, X(-100)},
        {3000131, X(-150)},
        {3000141, X(-200)},
        {3000151, X(-250)},
        {3000161, XV(0.4, kMaxHp)},
        {3000171, C(-3)},
        {3000181, C(-1)},
        {3000191, X(-9000)},
        {3000201, XV(-0.4, kMaxHpOther)},
        // Family 40.
        {4000011, C(0)},
        {4000021, C(3)},
        {4000031, C(2)},
        {4000041, C(4)},
        {4000051, C(1)},
        {4000061, C(1)},
        {4000062, XV(-0.1, kMaxHpOther)},
        {4000071, C(1)},
        {4000081, C(1)},
        {4000091, C(1)},
        {4000101, C(1)},
        {4000111, C(5)},
        {4000121, C(5)},
        {4000131, C(5)},
        {4000141, C(5)},
        {4000151, C(5)},
    };
    for (const StepRow& row : rows)
        for (int step = row.firstStep; step <= row.lastStep; ++step) {
            // The last digit is left free for the effect. Family 13, skill 12, step 3 gives
            // 1301230, so its effects become 1301231 (Armour(1200)) and 1301232 (X(1200)). A step
            // above 9 would spill into the skill digits.
            const int base = row.family * 100000 + row.skill * 100 + step * 10;
            table.push_back({base + 1, row.first[step - row.firstStep]});
            // Skills with one effect get no entry ending in 2, so asking for that id yields the
            // base value.
            if (!row.second.empty()) table.push_back({base + 2, row.second[step - row.firstStep]});
        }
    // The binary search in GetSkillFormulaResult_C depends on this order. Ids must also be unique:
    // the sort is not stable, so which of two equal ids would be found is not defined.
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return table;
}

const std::vector<Entry>& skillTable() {
    // Built on the first call and kept until the process ends, so references into the table stay
    // valid between calls.
    static const std::vector<Entry> table = buildTable();
    return table;
}

}  // namespace

// Reads the fight values first, then finds the id and applies its shape to the base value. Since
// the values are fetched before the lookup, the fight manager is queried even for an unknown id.
float GetSkillFormulaResult_C(int side, int unit, int secondUnit, int formulaId, double base) {
    const int other = side == 0 ? 1 : 0;
    const int second = secondUnit != 0 ? secondUnit : unit;
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    // The plain values of the fourteen positions, in order.
    const float values[14] = {
        fight->GetValue(side, 7, 1, 0),      fight->GetValue(side, 5, 1, 0),       fight->GetValue(side, 3, 1, 0),
        fight->GetValue(side, 4, 1, 0),      fight->GetValue(side, 6, 1, 0),       fight->GetValue(other, 1, 1, 0),
        fight->GetValue(other, 7, 1, 0),     fight->GetValue(other, 3, 1, 0),      fight->GetValue(other, 4, 1, 0),
        fight->GetValue(other, 6, 1, 0),     fight->GetValue(side, 7, 1, unit),    fight->GetValue(side, 8, 1, unit),
        fight->GetValue(side, 8, 1, second), fight->GetValue(other, 8, 1, second),
    };
    // The order must follow the Value enum, which indexes this array; a new Value needs its slot
    // at the same position. The attack is read for unit, the last value for the second unit, both
    // on the given side.
    const float named[6] = {values[7], values[5], values[4], values[9], values[10], values[12]};

    const std::vector<Entry>& table = skillTable();
    auto found = std::lower_bound(table.begin(), table.end(), formulaId,
                                  [](const Entry& entry, int id) { return entry.id < id; });
    // The search stops at the first id not below the wanted one, which may be a different id: 12
    // lands on 22 and so gives the base value. The end test must precede the access.
    if (found == table.end() || found->id != formulaId) return static_cast<float>(base);
    const Formula& formula = found->formula;
    switch (formula.shape) {
    case kConstant: return static_cast<float>(formula.number);
    // Rounds towards minus infinity, also below zero: base 10.5 with k = -100 is -89.5 and gives
    // -90.
    case kOffset: return static_cast<float>(std::floor(base + formula.number));
    case kArmour:
    case kArmourByAttack: {
        const float armour = named[kArmourOther];
        // The difference is computed in float and only the final subtraction in double. By attack,
        // T = 100 and A = 50 give 250, so base 1000 becomes 750.
        const float t =
            formula.shape == kArmour ? static_cast<float>(formula.number) - armour : 3.0f * named[kAttack] - armour;
        // Armour at or above the threshold would otherwise give zero or a negative amount, and
        // subtracting that would raise the base value.
        const float d = t > 1.0f ? t : 1.0f;
        return static_cast<float>(std::floor(base - d));
    }
    case kScaled:
        // The fight value is widened before the multiplication. Id 2401201 with base 100 and a
        // value of 5010 gives 100 + 250.5, rounded down to 350.
        return static_cast<float>(std::floor(base + static_cast<double>(named[formula.value]) * formula.number));
    // Uses the base value alone, no fight value: 110 x 0.95 = 104.5 gives 104.
    case kScale: return static_cast<float>(std::floor(base * formula.number));
    }
    // Each Shape returns inside the switch; this covers a value outside the enum with the same
    // result as an unknown id.
    return static_cast<float>(base);
}
