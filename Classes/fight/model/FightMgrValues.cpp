// The fight manager's value model: the stored values of both sides, the
// effective value, the limits after a change, the statistics and the texts
// the traces print for sides, units, value types and attributes.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "shell/NumberCast.h"

namespace kelvo {

namespace {

// Event raised when a side's buffs were cleared.
constexpr int kEventBuffsCleared = 9;
// FormatValue leaves hp alone in this fight mode.
constexpr int kFightModePvp = 3;

// These are column indexes into a unit's value[valueType][attribute] table, so changing one reads
// and writes a different stored value.
constexpr int kAttribHp = 1;
constexpr int kAttribEnergy = 2;
constexpr int kAttribMaxHp = 6;
constexpr int kAttribMaxEnergy = 8;
constexpr int kAttribSkillsUsable = 9;
constexpr int kAttribMayAct = 10;
constexpr int kAttribLifesteal = 11;

// Both statistics hold the largest single change seen, because ChangesValue feeds them through
// StatisticsUpdate and not StatisticsAdd.
constexpr int kStatEnemyHpLoss = 9;
constexpr int kStatOwnHpGain = 10;

bool ValidSide(int side) { return side >= 0 && side < kFightSides; }

// Indexes are the callers' duty; a bad one is a programming error that is
// reported and then answered without touching memory outside the tables.
bool CheckIndexes(int side, int attribute, int valueType, int unit) {
    // An index equal to its table size is already refused; with two sides, side 2 fails.
    const bool ok = ValidSide(side) && attribute >= 0 && attribute < kFightAttributes && valueType >= 0 &&
                    valueType < kFightValueTypes && unit >= 0 && unit < kFightUnits;
    ENGINE_ASSERT(ok, "fight value index out of range");
    return ok;
}

// ceil of a hp change as a statistic; nothing for a change that is no number.
bool CeilToStatistic(float change, int* out) {
    const double up = std::ceil(static_cast<double>(change));
    // Infinity is not NaN, so it passes this test and is left to the clamp; 12.3 becomes 13.
    if (std::isnan(up)) return false;
    *out = ClampCast<int>(up);
    return true;
}

}  // namespace

void FIGHT_UNIT_INFO::Clear() {
    // Clears the values of every value type, the two "usable" flags included; ClearFightInfo has
    // to set those again.
    for (auto& row : value)
        for (auto& v : row) v = 0.0f;
}

FIGHT_INFO& CFightMgr::GetFightInfo(int side) {
    if (ValidSide(side)) return m_fightInfo[side];
    ENGINE_ASSERT(false, "fight side out of range");
    // The scratch record is reset on each bad call, so what an earlier caller wrote into it does
    // not show up here. It is one shared object: a reference kept from an earlier bad call sees
    // the reset too.
    m_scratchInfo = FIGHT_INFO();
    return m_scratchInfo;
}

float CFightMgr::GetValue(int side, int attribute, int valueType, int unit) {
    return GetValueFromFightInfo(m_fightInfo, side, attribute, valueType, unit);
}

// Tells whether a value is kept per unit or once for the side in unit 0. Attributes 2 and 8 are
// per unit for every value type, the second group only as plain values. Attack (7) of unit 3
// therefore takes its plain value from unit 3 but its percentage and bonus from unit 0.
bool CFightMgr::IsUnitAttrib(int attribute, int valueType) {
    switch (attribute) {
    case 2:
    case 8: return true;
    case 4:
    case 5:
    case 7:
    case 13:
    case 14: return valueType == 1;
    default: return false;
    }
}

float CFightMgr::GetLogicValue(int side, int attribute, int valueType, int unit) {
    return GetLogicValueFromFightInfo(m_fightInfo, side, attribute, valueType, unit);
}

float CFightMgr::GetStatusValue(int side, int attribute, int unit) {
    return GetStatusValueFromFightInfo(m_fightInfo, side, attribute, unit);
}

float CFightMgr::GetMyStatusValue(int attribute, int unit) { return GetStatusValue(0, attribute, unit); }

bool CFightMgr::GetMyStatus(int attribute) {
    // The flags are floats that effects may add to, so they are compared with a threshold: 1.0
    // reduced by 0.6 gives 0.4 and reads as off. Lifesteal counts as on for either sign once it is
    // at least 0.001 away from zero.
    if (attribute == kAttribSkillsUsable || attribute == kAttribMayAct) return GetMyStatusValue(attribute, 0) >= 0.5f;
    if (attribute == kAttribLifesteal) return std::fabs(static_cast<double>(GetMyStatusValue(attribute, 0))) >= 0.001;
    return false;
}

float CFightMgr::GetValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int valueType, int unit) {
    ENGINE_ASSERT(pair, "no fight info pair");
    if (!pair || !CheckIndexes(side, attribute, valueType, unit)) return 0.0f;
    return pair[side].units[unit].value[valueType][attribute];
}

float CFightMgr::GetLogicValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int valueType, int unit) {
    return GetValueFromFightInfo(pair, side, attribute, valueType, IsUnitAttrib(attribute, valueType) ? unit : 0);
}

float CFightMgr::GetStatusValueFromFightInfo(FIGHT_INFO* pair, int side, int attribute, int unit) {
    // The percentage is a fraction: plain 200, percentage 0.25 and bonus 30 give 200 * 1.25 + 30 =
    // 280. With percentage and bonus at zero the result is the plain value.
    const float plain = GetLogicValueFromFightInfo(pair, side, attribute, 1, unit);
    const float percentage = GetLogicValueFromFightInfo(pair, side, attribute, 2, unit);
    const float bonus = GetLogicValueFromFightInfo(pair, side, attribute, 3, unit);
    // The literal 1.0 makes the sum run in double, with one rounding to float at the end.
    return static_cast<float>(plain * (percentage + 1.0) + bonus);
}

void CFightMgr::FormatValue(qk::TEncryptType<float>& value, int side, int attribute, int valueType, int unit) {
    if (!CheckIndexes(side, attribute, valueType, unit)) return;
    // In this mode hp gets neither the cap nor the floor, so a stored value above the maximum or
    // below zero stays as it is.
    if (attribute == kAttribHp && GetFightMode() == kFightModePvp) return;
    float v = value;
    if (attribute == kAttribHp) {
        // The cap is the effective maximum, percentage and bonus included. It comes before the
        // floor, so a negative maximum still ends at zero.
        const float most = GetStatusValue(side, kAttribMaxHp, 0);
        if (v > most) v = most;
    } else if (attribute == kAttribEnergy) {
        const float most = GetStatusValue(side, kAttribMaxEnergy, unit);
        if (v > most) v = most;
    }
    // Attributes 3 to 8 and 12 are floored only as plain values, since a percentage of -0.2 is a
    // valid reduction. Attributes 9 to 11 are not floored at all.
    bool floorAtZero = false;
    if (attribute <= 2 || attribute >= 13)
        floorAtZero = true;
    else if ((attribute >= 3 && attribute <= 8) || attribute == 12)
        floorAtZero = valueType == 1;
    if (floorAtZero && v < 0.0f) v = 0.0f;
    if (v != static_cast<float>(value)) value = v;
}

// Adds to the plain value and returns what was left of the change after the limits. With hp 90, a
// maximum of 100 and delta 30, the value becomes 100 and the result is 10.
float CFightMgr::ChangesValue(int side, int attribute, float delta, int unit) {
    if (!CheckIndexes(side, attribute, 1, unit)) return 0.0f;
    qk::TEncryptType<float>& value = m_fightInfo[side].units[unit].value[1][attribute];
    const float before = value;
    value += delta;
    if (attribute == kAttribHp) {
        int stat = 0;
        // The statistics take the requested delta, before the limits: in a heal of 30 that only
        // fills 10, 30 is recorded.
        if (side == 0 && delta > 0.0f && CeilToStatistic(delta, &stat)) StatisticsUpdate(kStatOwnHpGain, stat);
        if (side == 1 && delta < 0.0f && CeilToStatistic(-delta, &stat)) StatisticsUpdate(kStatEnemyHpLoss, stat);
    }
    FormatValue(value, side, attribute, 1, unit);
    const float after = value;
    const float change = after - before;
    FightTrace("  %s %s %.2f -> %.2f 变化值 %.2f 有效变化值%.2f \n", GetUnitDes(side, unit).c_str(),
               GetAttribDes(attribute), before, after, delta, change);
    return change;
}

const char* CFightMgr::GetAttribDes(int attribute) {
    static const char* const kTexts[kFightAttributes] = {
        "错误",     "生命",   "能量", "护甲",       "回血", "回蓝", "生命上限", "攻击力", "能量上限",
        "技能可用", "可行动", "饮血", "最大行动力", "攻CD", "技CD", "",         ""};
    const bool ok = attribute >= 0 && attribute < kFightAttributes;
    ENGINE_ASSERT(ok, "fight attribute out of range");
    return ok ? kTexts[attribute] : "";
}

const char* CFightMgr::GetValueTypeDes(int valueType) {
    static const char* const kTexts[kFightValueTypes] = {"错误", "值", "百分比加成", "加成值"};
    const bool ok = valueType >= 0 && valueType < kFightValueTypes;
    ENGINE_ASSERT(ok, "fight value type out of range");
    return ok ? kTexts[valueType] : "";
}

const char* CFightMgr::GetSideDes(int side) {
    static const char* const kTexts[kFightSides] = {"本方", "敌方"};
    const bool ok = ValidSide(side);
    ENGINE_ASSERT(ok, "fight side out of range");
    return ok ? kTexts[side] : "";
}

std::string CFightMgr::GetUnitDes(int side, int unit) {
    std::string text = GetSideDes(side);
    if (unit != 0) text += "英雄" + std::to_string(unit);
    return text;
}

int CFightMgr::StatisticsGet(int id) {
    // A lookup with find leaves the map as it is, where operator[] would add an entry for each id
    // asked about.
    auto found = m_statistics.find(id);
    return found == m_statistics.end() ? 0 : found->second;
}

void CFightMgr::StatisticsAdd(int id, int n) { m_statistics[id] += n; }

void CFightMgr::StatisticsUpdate(int id, int v) {
    // A new id starts at 0, so a negative first value leaves 0 stored.
    int& stored = m_statistics[id];
    if (v > stored) stored = v;
}

void CFightMgr::StatisticsClear() { m_statistics.clear(); }

void CFightMgr::ClearFightInfo(int side) {
    if (!ValidSide(side)) {
        ENGINE_ASSERT(false, "fight side out of range");
        return;
    }
    FIGHT_INFO& info = m_fightInfo[side];
    // Only unit 0 is cleared; the values of the other units stay.
    info.units[0].Clear();
    // Swapping with an empty vector gives the buffer back too, which clear() need not do.
    std::vector<FIGHT_BUFF>().swap(info.buffs);
    info.round = 0;
    info.units[0].value[1][kAttribSkillsUsable] = 1.0f;
    info.units[0].value[1][kAttribMayAct] = 1.0f;
    // Sent last, so observers that read the side find it already cleared and its flags set.
    NotifyObserver(kEventBuffsCleared, side);
}

void CFightMgr::FightTrace(const char* format, ...) {
    // Longer messages are cut at 1023 bytes.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The finished text goes in as an argument, so a percent sign inside it is not read as a
    // format. The qualified name picks the free function; a plain FightTrace would call this
    // method again without end.
    kelvo::FightTrace("%s", buffer);
}

}  // namespace kelvo
