// Buffs: an effect record that lasts a number of its side's rounds or a time
// on the server clock, applied at its start or every round, and put back when
// it ends.
#include <cstdio>
#include <string>

#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"

namespace kelvo {

namespace {

// Grouped buffs a side keeps before a new one pushes the oldest out.
constexpr int kGroupedBuffs = 5;

std::string skillDes(int skillId) {
    skillConfig* row = CFightMgr::GetSkillConfig(skillId);
    return row ? row->skill_des : std::string();
}

// Such a buff changes its value once, at the start, and puts the saved one back at its end; value
// type 1 changes it again each round instead.
bool isHeldValue(const SKILL_EFFECT_ARG& effect) {
    return effect.effectKind == 1 && (effect.valueType == 2 || effect.valueType == 3);
}

}  // namespace

// Builds the buff, pays for it, applies a held value and only then stores the record. A refused
// cast leaves the side's buffs alone.
void CFightMgr::ExcuteBuffSkill(const SKILL_EFFECT_ARG& effect) {
    FIGHT_BUFF buff;
    buff.effect = effect;
    // A cast in round 3 with duration 2 gives expiry 5. OnBuffAdded takes one off for a held
    // value, so ProcessRoundBuffSkill removes that buff in round 5 and other buffs in round 6.
    if (effect.buffKind == 1)
        buff.expiry = GetFightInfo(effect.targetSide).round + effect.duration;
    else if (effect.buffKind == 2)
        buff.SetEndTimeMs(GetServerTimeMs() + effect.duration);
    if (!TryCastSkill(effect)) {
        OnActionEnd();
        return;
    }
    // Works on the local copy, so the saved values must be filled in before it goes into the list.
    OnBuffAdded(buff);
    OnActionEnd();
    OnCastSkillEnd(effect);

    std::vector<FIGHT_BUFF>& buffs = GetFightInfo(effect.targetSide).buffs;
    // Buffs of group 0 are simply appended: they replace nothing and do not count.
    if (effect.skillGroup != 0) {
        int grouped = 0;
        int oldest = -1;
        for (size_t i = 0; i < buffs.size(); ++i) {
            FIGHT_BUFF& held = buffs[i];
            if (held.effect.skillGroup == 0) continue;
            ++grouped;
            // New buffs go to the end and a replacement keeps its slot, so the first grouped one
            // counts as the oldest.
            if (oldest < 0) oldest = static_cast<int>(i);
            // The fifth number tells whether two grouped buffs are the same. The new one takes
            // over the saved values: if the first buff raised 100 to 120, the new one saved 120,
            // but must bring back 100.
            if (held.effect.fifth != effect.fifth) continue;
            FightTrace("%s 覆盖了 %s的效果\n", skillDes(effect.skillId).c_str(), skillDes(held.effect.skillId).c_str());
            for (int unit = 0; unit < kFightUnits; ++unit) buff.saved[unit] = held.saved[unit];
            // The replaced buff ends on screen before the new one shows;
            // the values stay as the replacement keeps them.
            const FIGHT_BUFF replaced = held;
            held = buff;
            NotifyObserver(8, reinterpret_cast<long>(&replaced));
            NotifyObserver(7, reinterpret_cast<long>(&held));
            return;
        }
        // The oldest grouped buff makes room; it ends like an expired one so
        // that its values go back.
        if (grouped >= kGroupedBuffs) {
            const FIGHT_BUFF leaving = buffs[oldest];
            OnBuffDisapper(leaving);
            buffs.erase(buffs.begin() + oldest);
        }
    }
    buffs.push_back(buff);
    NotifyObserver(7, reinterpret_cast<long>(&buffs.back()));
}

void CFightMgr::OnBuffAdded(FIGHT_BUFF& buff) {
    // The applied mark stops a second run, which would save the changed value as the original.
    if (!isHeldValue(buff.effect) || buff.applied) return;
    buff.applied = 1;
    const std::string des = skillDes(buff.effect.skillId);
    for (int unit : EffectUnits(buff.effect)) {
        qk::TEncryptType<float>& stored = GetSkillTargetRef(buff.effect, unit);
        const float before = stored;
        buff.saved[unit] = before;
        UpdateValueBySkill(buff.effect, unit);
        FightTrace("%s获得buff 来自于%s 的效果:\n\t%s%s %.2f -> %.2f\n",
                   GetUnitDes(buff.effect.targetSide, unit).c_str(), des.c_str(), GetAttribDes(buff.effect.attribute),
                   GetValueTypeDes(buff.effect.valueType), static_cast<double>(before),
                   static_cast<double>(static_cast<float>(GetSkillTargetRef(buff.effect, unit))));
    }
    if (buff.effect.buffKind == 2)
        buff.SetEndTimeMs(buff.endTimeMs - 1);
    else
        buff.expiry -= 1;
}

// What a round does depends on the effect: kind 0 runs the board skill again with its own cast,
// value type 1 changes the value once more, and a held value is only traced.
void CFightMgr::OnBuffRound(const FIGHT_BUFF& buff) {
    const SKILL_EFFECT_ARG& effect = buff.effect;
    const std::string des = skillDes(effect.skillId);
    if (effect.effectKind == 0) {
        FightTrace("%s受到盘面技能%s的buff效果\n", GetSideDes(effect.targetSide), des.c_str());
        ExcuteBoardSkill(effect);
        return;
    }
    if (effect.effectKind != 1) return;
    if (effect.valueType == 1) {
        for (int unit : EffectUnits(effect)) {
            const float before = GetSkillTargetRef(effect, unit);
            UpdateValueBySkill(effect, unit);
            FightTrace("%s受到buff 来自于%s 的效果:\n\t%s%s %.2f -> %.2f\n",
                       GetUnitDes(effect.targetSide, unit).c_str(), des.c_str(), GetAttribDes(effect.attribute),
                       GetValueTypeDes(effect.valueType), static_cast<double>(before),
                       static_cast<double>(static_cast<float>(GetSkillTargetRef(effect, unit))));
        }
    } else if (isHeldValue(effect)) {
        for (int unit : EffectUnits(effect))
            FightTrace("%s保持%s的buff效果:\n\t%s%s %.2f -> %.2f\n", GetUnitDes(effect.targetSide, unit).c_str(),
                       des.c_str(), GetAttribDes(effect.attribute), GetValueTypeDes(effect.valueType),
                       static_cast<double>(buff.saved[unit]),
                       static_cast<double>(static_cast<float>(GetSkillTargetRef(effect, unit))));
    }
}

void CFightMgr::OnBuffDisapper(const FIGHT_BUFF& buff) {
    NotifyObserver(8, reinterpret_cast<long>(&buff));
    const SKILL_EFFECT_ARG& effect = buff.effect;
    const std::string des = skillDes(effect.skillId);
    if (effect.effectKind == 0) {
        FightTrace("%s 盘面技能 buff 消失，来自于技能%s\n", GetSideDes(effect.targetSide), des.c_str());
        return;
    }
    if (effect.effectKind != 1) return;
    for (int unit : EffectUnits(effect)) {
        FightTrace("%s buff消失 来自于技能%s 效果:\n\t%s%s", GetUnitDes(effect.targetSide, unit).c_str(), des.c_str(),
                   GetAttribDes(effect.attribute), GetValueTypeDes(effect.valueType));
        // Without the applied mark nothing was saved, so changes made round by round stay.
        if (!buff.applied) continue;
        qk::TEncryptType<float>& stored = GetSkillTargetRef(effect, unit);
        FightTrace(" %.2f -> %.2f\n", static_cast<double>(static_cast<float>(stored)),
                   static_cast<double>(buff.saved[unit]));
        stored = buff.saved[unit];
    }
}

void CFightMgr::ProcessRoundBuffSkill(int side) {
    OnActionBegin();
    FIGHT_INFO& info = GetFightInfo(side);
    for (size_t i = 0; i < info.buffs.size();) {
        // A copy, so that the buff stays whole through the calls below even if they change the
        // list.
        const FIGHT_BUFF buff = info.buffs[i];
        if (buff.effect.buffKind != 1) {
            ++i;
            continue;
        }
        // Expiry is the last round that still runs: 5 acts in round 5 and ends in round 6.
        if (buff.expiry < info.round) {
            OnBuffDisapper(buff);
            // The next buff moves into slot i, so i stays.
            info.buffs.erase(info.buffs.begin() + static_cast<long>(i));
        } else {
            OnBuffRound(buff);
            ++i;
        }
    }
    OnActionEnd();
}

void CFightMgr::ProcessTimeBuffSkill(int side) {
    const int64_t now = GetServerTimeMs();
    std::vector<FIGHT_BUFF>& buffs = GetFightInfo(side).buffs;
    for (size_t i = 0; i < buffs.size();) {
        // A buff whose end time equals now is over. The clock is read once, so one moment judges
        // the whole list.
        if (buffs[i].effect.buffKind != 2 || buffs[i].endTimeMs > now) {
            ++i;
            continue;
        }
        const FIGHT_BUFF buff = buffs[i];
        OnBuffDisapper(buff);
        buffs.erase(buffs.begin() + static_cast<long>(i));
    }
}

std::string CFightMgr::GetBuffResTitle(const FIGHT_BUFF* buff) {
    if (!buff) return std::string();
    const SKILL_EFFECT_ARG& effect = buff->effect;
    if (effect.count == 1) {
        skillConfig* row = GetSkillConfig(effect.skillId);
        // An empty icon or 0.png counts as none and falls through to the built name.
        if (row && !row->skill_icon.empty() && row->skill_icon != "0.png") return row->skill_icon;
    }
    const float value = CalcValueBySkill(effect, 0.0f, 0);
    const char* word;
    // Value type 1 on attribute 1 is named hot or dot, the rest buff or debuff, and 0 falls with
    // the negatives: -20 there gives dot_1.png, 0 on attribute 3 gives debuff_3.png.
    if (effect.valueType == 1 && effect.attribute == 1)
        word = value > 0 ? "hot" : "dot";
    else
        word = value > 0 ? "buff" : "debuff";
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%d.png", word, effect.attribute);
    return name;
}

}  // namespace kelvo
