// Skill effect records: the skill row's effect text ("%d:%d:%d=%d:%d:%d"
// items separated by '|') turned into one record per item and target side,
// and the small queries on those records.
#include <string>
#include <vector>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

// In order: target choice, effect kind, buff kind or timing, duration, the packed attribute number
// and the formula id.
constexpr int kItemNumbers = 6;

// One decimal int the way "%d" reads it (leading white space, a sign,
// digits); false when there is none or it does not fit 32 bits.
bool ReadInt(const char*& cursor, const char* end, int* out) {
    // Works on a copy, so the caller's cursor moves only when a number was read.
    const char* p = cursor;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return false;
    long long magnitude = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Testing after each digit keeps the product far from the limit of long long, however many
        // digits follow. 2147483648 passes here because it is valid with a minus sign; the test
        // after the loop refuses it without one.
        if (magnitude > 2147483648LL) return false;
    }
    if (!negative && magnitude > 2147483647LL) return false;
    *out = static_cast<int>(negative ? -magnitude : magnitude);
    cursor = p;
    return true;
}

// The six numbers of one item; text after the sixth is ignored.
bool ReadItem(const char* begin, const char* end, int numbers[kItemNumbers]) {
    static const char kSeparators[kItemNumbers - 1] = {':', ':', '=', ':', ':'};
    const char* cursor = begin;
    for (int i = 0; i < kItemNumbers; ++i) {
        if (i > 0) {
            // The separator has to follow the digits at once, while ReadInt skips white space
            // before a number: "1: 2" is read, "1 :2" is not.
            if (cursor == end || *cursor != kSeparators[i - 1]) return false;
            ++cursor;
        }
        if (!ReadInt(cursor, end, &numbers[i])) return false;
    }
    return true;
}

}  // namespace

skillConfig* CFightMgr::GetSkillConfig(int skillId) {
    skillTree* tree = GameSingleton::shareGameSingleton()->getSkillTree();
    if (!tree) return nullptr;
    return tree->getSkillConfigFromTable(skillTree::skillKey(skillId).c_str());
}

// Walks the text item by item and fills one record per target side. For casterSide 0,
// "2:1:0=3:1007:15" gives one record against side 1 with kind 1, duration 3, attribute 7, value
// type 1 and formula 15. An unknown skill or an empty text gives an empty list.
std::vector<SKILL_EFFECT_ARG> CFightMgr::FormatSkillEffectStrToArgs(int casterSide, int casterUnit, int skillId,
                                                                    int level) {
    std::vector<SKILL_EFFECT_ARG> records;
    const skillConfig* row = GetSkillConfig(skillId);
    if (!row) return records;
    const std::string& text = row->skill_effect;
    size_t start = 0;
    // The last item has no '|' after it, so stop becomes text.size() and the next start lies one
    // past it, which ends the loop. Empty items between two separators are passed over.
    while (start <= text.size()) {
        size_t stop = text.find('|', start);
        if (stop == std::string::npos) stop = text.size();
        if (stop > start) {
            int n[kItemNumbers] = {0, 0, 0, 0, 0, 0};
            const char* item = text.data() + start;
            // The "%.*s" in the trace takes its length as an int, and the item is not
            // null-terminated.
            const int length = static_cast<int>(stop - start);
            if (!ReadItem(item, text.data() + stop, n)) {
                // A short item would leave fields the rules act on unread.
                FightTrace("错误：技能 %d 的效果项 \"%.*s\" 不完整或超出范围，已忽略\n", skillId, length, item);
            } else {
                SKILL_EFFECT_ARG record;
                record.skillId = skillId;
                record.level = level;
                record.casterSide = casterSide;
                record.casterUnit = casterUnit;
                record.effectKind = n[1];
                record.duration = n[3];
                record.fifth = n[4];
                record.formulaId = n[5];
                record.skillGroup = row->skill_group;
                // The fifth number packs two fields: 2007 gives attribute 7 from the last two
                // digits and value type 2 from the thousands digit.
                record.attribute = n[4] % 100;
                record.valueType = (n[4] / 1000) % 10;
                // The row's skill type decides what the third number means; the field not chosen
                // keeps its default.
                if (row->skill_type == 0)
                    record.buffKind = n[2];
                else
                    record.timing = n[2];
                // 0 aims at both sides and yields two records, 1 at the caster's side, 2 at the
                // opposite side. Other numbers yield none.
                switch (n[0]) {
                case 0:
                    record.targetSide = 0;
                    records.push_back(record);
                    record.targetSide = 1;
                    records.push_back(record);
                    break;
                case 1:
                    record.targetSide = casterSide == 0 ? 0 : 1;
                    records.push_back(record);
                    break;
                case 2:
                    record.targetSide = casterSide == 0 ? 1 : 0;
                    records.push_back(record);
                    break;
                default: break;
                }
            }
        }
        start = stop + 1;
    }
    // A second pass, since the count is known only at the end. It counts records and not items, so
    // one item aimed at both sides gets indexes 1 and 2 of 2.
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        records[k].index = k + 1;
        records[k].count = count;
    }
    return records;
}

bool CFightMgr::CheckSkillIsBoardEffect(const SKILL_EFFECT_ARG& effect, int boardEffectType) {
    // For kind 0 the thousands digit of the fifth number is read as the board effect type, the
    // same digit that otherwise gives the value type.
    return effect.effectKind == 0 && (effect.fifth / 1000) % 10 == boardEffectType;
}

// Returns the stored value itself, so a write through it takes effect at once and without the
// limits of FormatValue. The unit is used as given; IsUnitAttrib does not redirect it to unit 0.
qk::TEncryptType<float>& CFightMgr::GetSkillTargetRef(const SKILL_EFFECT_ARG& effect, int unit) {
    const int side = effect.targetSide;
    // The attribute comes from the table text and can reach 99, so the range test is needed for
    // data as well as for callers.
    const bool ok = side >= 0 && side < kFightSides && unit >= 0 && unit < kFightUnits && effect.valueType >= 0 &&
                    effect.valueType < kFightValueTypes && effect.attribute >= 0 && effect.attribute < kFightAttributes;
    ENGINE_ASSERT(ok, "skill target index out of range");
    if (!ok) {
        m_scratchValue = 0.0f;
        return m_scratchValue;
    }
    return m_fightInfo[side].units[unit].value[effect.valueType][effect.attribute];
}

bool CFightMgr::IsSkillNeedPostCastEffect(int unit, int skillId) {
    if (!GetSkillConfig(skillId)) return false;
    // In round 0 any known skill qualifies, whatever its effects.
    if (m_fightInfo[0].round == 0) return true;
    // Side, unit and level are only copied into the records; the answer depends on kind and value
    // type alone.
    for (const SKILL_EFFECT_ARG& record : FormatSkillEffectStrToArgs(0, unit, skillId, 1)) {
        if (record.effectKind == 0) return true;
        if (record.effectKind == 1 && record.valueType == 1) return true;
    }
    return false;
}

std::string CFightMgr::GetSkillInfo(int skillId) {
    const skillConfig* row = GetSkillConfig(skillId);
    if (!row) return std::string();
    // The traces are UTF-8 like the table, so the texts pass unchanged.
    return "技能(" + std::to_string(skillId) + "): " + row->skill_name + " 描述: " + row->skill_des + " Effect " +
           row->skill_effect;
}

}  // namespace kelvo
