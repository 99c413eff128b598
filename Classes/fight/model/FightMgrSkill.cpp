// Casting: the player's confirmation, the cut-in delay, the payment, the
// dispatch of each effect record and the value effects through the skill
// formula.
#include <string>

#include "engine/actions/ActionInstant.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/ActionInterval.h"
#include "fight/model/ExcuteSkillHelper.h"
#include "fight/model/FightMgr.h"
#include "fight/model/FightMonsterInfo.h"
#include "fight/board/ZDNChess.h"
#include "formulas/Formula.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/text/DataText.h"
#include "shell/platform/GameSound.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/ui/MsgBox.h"
#include "shell/NumberCast.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/platform/UserSetting.h"

namespace kelvo {

namespace {

constexpr int kSettingSkillConfirm = 8;
constexpr int kSettingSkillCutIn = 9;
constexpr float kCutInSeconds = 1.6f;

const char* text(const char* key) { return CStringMgr::Instance()->GetStr(key); }

// Looks for a board effect whose fifth word has 1 as its hundreds digit: 2135 / 100 is 21, and 21
// % 10 is 1, so it counts, while 235 gives 2 and does not.
bool hasPickedBoardRecord(const std::vector<SKILL_EFFECT_ARG>& effects) {
    for (const SKILL_EFFECT_ARG& effect : effects)
        if (effect.effectKind == 0 && (effect.fifth / 100) % 10 == 1) return true;
    return false;
}

}  // namespace

// A per-unit attribute fans out to units 1 to 4; anything else is held once for the side, in slot
// 0.
std::vector<int> CFightMgr::EffectUnits(const SKILL_EFFECT_ARG& effect) {
    if (IsUnitAttrib(effect.attribute, effect.valueType)) return {1, 2, 3, 4};
    return {0};
}

int64_t CFightMgr::GetServerTimeMs() {
    // The server's clock comes from outside: held to 0..2^53 ms (every whole
    // ms a double holds), far from the ends where a buff's end would overflow.
    constexpr int64_t kLatest = int64_t(1) << 53;
    const int64_t now = ClampCast<int64_t>(GameSingleton::shareGameSingleton()->GetCurrentServerTimeMs());
    return now < 0 ? 0 : now > kLatest ? kLatest : now;
}

// The cast is stored in the m_cast fields first, because ConfirmCastSkill takes no arguments for
// it and reads them back. The checks then run in order: too few steps, a skill with a picked
// target, confirmation switched off, and last the ordinary question.
void CFightMgr::PrepairCastSkill(BagDB* card) {
    if (!card) return;
    m_castUnit = card->slot_id;
    m_castSkillId = card->heroDB.active_skill_id;
    m_castSkillLevel = card->active_skill_level;
    skillConfig* row = GetSkillConfig(m_castSkillId);
    if (!row) return;

    engine::Node* face = CreateHeroFaceSprite("ConfirmSkillFace", &card->heroDB, 0, false);
    // The texts may come with a downloaded pack: their conversions are checked.
    const std::string title = FormatDataText(text("STR_HERO_SKILL_NAME"), row->skill_name);
    const int steps = m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0;
    const int cost = row->act_cost;
    auto open = [&](const char* templateName, int action, const std::string& body) {
        m_skillConfirm = MsgBox(templateName, action, title.c_str(), body.c_str(), 0, nullptr);
        if (m_skillConfirm && face) m_skillConfirm->addChild(face);
    };
    // Having exactly the cost is enough: 3 steps pay for a cost of 3, 2 steps end here with a
    // message and no cast.
    if (steps < cost) {
        open("CastSkill_NoAct", 21, FormatDataText(text("STR_HERO_SKILL_INFO_NO_ACT"), row->skill_des, cost));
        return;
    }
    const std::string info = FormatDataText(text("STR_HERO_SKILL_INFO"), row->skill_des, cost);
    if (hasPickedBoardRecord(FormatSkillEffectStrToArgs(0, m_castUnit, m_castSkillId, m_castSkillLevel))) {
        open("CastSkill_NeedSelect", 11, info);
        // The cast starts while the dialog stays open, so true keeps m_skillConfirm for
        // CloseSkillConfirm to close later.
        ConfirmCastSkill(true);
        return;
    }
    if (CUserSetting::GetInstance()->GetInt(kSettingSkillConfirm) == 0) {
        ConfirmCastSkill(false);
        return;
    }
    // The guide dialog needs a focus slot and a side 0 round that has reached the trigger round;
    // both dialogs carry action 10.
    const bool guided = GetFocusSkillSlot() != 0 && GetFightInfo(0).round >= GetFocusSkillTriggerRound();
    open(guided ? "CastSkill_Guide" : "CastSkill", 10, info);
}

// Relies on PrepairCastSkill having filled the m_cast fields, and always casts for side 0.
void CFightMgr::ConfirmCastSkill(bool keepDialog) {
    if (!keepDialog) m_skillConfirm = nullptr;
    ExcuteSkill(0, m_castUnit, m_castSkillId, m_castSkillLevel);
}

void CFightMgr::CancelCastSkill() {
    m_skillConfirm = nullptr;
    ResetBoardSkillTarget();
}

void CFightMgr::ForgetSkillConfirm() { m_skillConfirm = nullptr; }

void CFightMgr::ForgetPVPActionSkill() { m_pvpActionRecord.skillId = 0; }

// The member is cleared before close runs, so a nested call during closing returns at the first
// check.
void CFightMgr::CloseSkillConfirm() {
    if (!m_skillConfirm) return;
    ConfirmLayer* dialog = m_skillConfirm;
    m_skillConfirm = nullptr;
    dialog->close(true);
}

// Runs the skill at once or after the cut-in delay. The delay applies to casters 1 to 4 with the
// setting on and a nonzero cg_type, and needs a board, since its picture carries the timed action.
void CFightMgr::ExcuteSkill(int casterSide, int casterUnit, int skillId, int level) {
    const bool shown =
        casterUnit >= 1 && casterUnit <= 4 && CUserSetting::GetInstance()->GetInt(kSettingSkillCutIn) != 0;
    skillConfig* row = GetSkillConfig(skillId);
    if (shown && !row) return;
    bool cutIn = shown && row->cg_type != 0;
    // A skill with a picked target skips the cut-in even when its row asks for one.
    if (cutIn && hasPickedBoardRecord(FormatSkillEffectStrToArgs(casterSide, casterUnit, skillId, level)))
        cutIn = false;
    if (!cutIn || !m_chessBoard) {
        ExcuteSkillImm(casterSide, casterUnit, skillId, level);
        return;
    }
    NotifyObserver(casterSide == 0 ? 22 : 23, casterUnit);
    CExcuteSkillHelper* helper = CExcuteSkillHelper::create(casterSide, casterUnit, skillId, level);
    m_chessBoard->getBoardPicture()->runAction(engine::Sequence::create(
        engine::DelayTime::create(kCutInSeconds),
        engine::CallFunc::create(helper, static_cast<engine::SEL_CallFunc>(&CExcuteSkillHelper::Excute)), nullptr));
}

void CFightMgr::ExcuteSkillImm(int casterSide, int casterUnit, int skillId, int level) {
    OnActionBegin();
    FightTrace("%s 释放技能 %d 等级 %d\n", GetSideDes(casterSide), skillId, level);
    const std::vector<SKILL_EFFECT_ARG> effects = FormatSkillEffectStrToArgs(casterSide, casterUnit, skillId, level);
    // One effect aimed at side 1 is enough to record the skill, hence the break; a skill without
    // one leaves the earlier record as it was.
    if (casterSide == 0)
        for (const SKILL_EFFECT_ARG& effect : effects)
            if (effect.targetSide == 1) {
                m_pvpActionRecord.skillId = skillId;
                m_pvpActionRecord.skillLevel = level;
                m_pvpActionRecord.actor = GetFightInfo(1).roleId;
                break;
            }
    // The clear commands are rebuilt before the effects run, so none are left over from the
    // previous cast.
    ResetBoardSkillClearEffectCommands();
    int clears = 0;
    for (const SKILL_EFFECT_ARG& effect : effects) clears += CheckSkillIsBoardEffect(effect, 1) ? 1 : 0;
    if (clears == 1) {
        AddBoardSkillClearEffectCommand(0);
    } else if (clears >= 2) {
        // With several clears the first gets 2, the last 1 and those between 3: four clears queue
        // 2, 3, 3, 1, and two queue 2, 1.
        AddBoardSkillClearEffectCommand(2);
        for (int i = 0; i < clears - 2; ++i) AddBoardSkillClearEffectCommand(3);
        AddBoardSkillClearEffectCommand(1);
    }
    for (const SKILL_EFFECT_ARG& effect : effects) ExcuteSkill(effect);
}

// Skill type 1 takes the direct branch whatever its buffKind; for other skills buffKind 0 is
// direct and 1 or 2 becomes a buff.
void CFightMgr::ExcuteSkill(const SKILL_EFFECT_ARG& effect) {
    skillConfig* row = GetSkillConfig(effect.skillId);
    if ((row && row->skill_type == 1) || effect.buffKind == 0) {
        if (effect.effectKind == 0)
            ExcuteBoardSkill(effect);
        else if (effect.effectKind == 1)
            ExcuteValueSkill(effect);
    } else if (effect.buffKind == 1 || effect.buffKind == 2) {
        ExcuteBuffSkill(effect);
    }
    // Runs after each record, so a skill with three effects saves three times; SaveData itself
    // returns at once outside fight mode 1.
    SaveData();
}

// Checks and takes the price. Other sides pass free; for side 0 a false means no skill row or too
// few steps, and nothing has been taken.
bool CFightMgr::TryCastSkill(const SKILL_EFFECT_ARG& effect) {
    if (effect.casterSide != 0) return true;
    skillConfig* row = GetSkillConfig(effect.skillId);
    if (!row) return false;
    const int steps = m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0;
    const int cost = row->act_cost;
    if (steps < cost) {
        TipBox(text("STR_SKILL_CAST_FAILED_NO_ACT"), false);
        return false;
    }
    // Each record checks the steps, but the one whose index equals count pays: with a count of 3,
    // record 2 passes here and record 3 goes on to the payment.
    if (effect.index != effect.count) return true;
    if (row->skill_type == 0 && effect.casterUnit >= 0 && effect.casterUnit < kFightUnits)
        GetFightInfo(0).units[effect.casterUnit].value[1][2] = 0.0f;
    // The cost is widened before the minus, so negating it cannot overflow an int.
    if (m_chessBoard) m_chessBoard->AddMovingSteps(-static_cast<long long>(cost));
    NotifyObserver(0, 0);
    // Unit and skill type share one number: unit 3 with type 0 sends 30.
    NotifyObserver(15, effect.casterUnit * 10 + row->skill_type);
    // Once the focused unit's skill is paid for, the slot goes to 0 and PrepairCastSkill stops
    // choosing the guide dialog.
    if (row->skill_type == 0 && effect.casterUnit == GetFocusSkillSlot()) SetFocusSkillSlot(0);
    return true;
}

// A refused cast still ends the action but sends no cast-end notice.
void CFightMgr::ExcuteValueSkill(const SKILL_EFFECT_ARG& effect) {
    if (!TryCastSkill(effect)) {
        OnActionEnd();
        return;
    }
    // In mode 3 the effects of side 1 change no values here, yet the action end and the notice
    // below still follow.
    if (!(GetFightMode() == 3 && effect.casterSide == 1)) {
        FightTrace("%s 技能 %d 等级 %d 作用于%s %s%s\n", GetSideDes(effect.casterSide), effect.skillId, effect.level,
                   GetSideDes(effect.targetSide), GetAttribDes(effect.attribute), GetValueTypeDes(effect.valueType));
        for (int unit : EffectUnits(effect)) {
            // Each unit works on its own copy, as the shared record is const and targetUnit must
            // name the unit being changed.
            SKILL_EFFECT_ARG target = effect;
            target.targetUnit = unit;
            // Copied to a plain float because the reference returned points at the value the next
            // call overwrites.
            const float before = GetSkillTargetRef(target, unit);
            UpdateValueBySkill(target, unit);
            const float after = GetSkillTargetRef(target, unit);
            if (unit != 0)
                FightTrace(" hero %d %.2f -> %.2f\n", unit, static_cast<double>(before), static_cast<double>(after));
            else
                FightTrace(" %.2f -> %.2f\n", static_cast<double>(before), static_cast<double>(after));
        }
    }
    OnActionEnd();
    OnCastSkillEnd(effect);
}

// The formula result is returned raw unless effectKind is 1; then FormatValue adjusts it in place,
// which is why it is wrapped in the encrypted type first.
float CFightMgr::CalcValueBySkill(const SKILL_EFFECT_ARG& effect, float base, int unit) {
    const float result = GetSkillFormulaResult(effect, static_cast<double>(base));
    if (effect.effectKind != 1) return result;
    qk::TEncryptType<float> value(result);
    FormatValue(value, effect.targetSide, effect.attribute, effect.valueType, unit);
    return value;
}

// The stored value is both the formula's base and its destination, so applying an effect twice
// builds on the first result.
void CFightMgr::UpdateValueBySkill(const SKILL_EFFECT_ARG& effect, int unit) {
    qk::TEncryptType<float>& stored = GetSkillTargetRef(effect, unit);
    stored = CalcValueBySkill(effect, stored, unit);
    NotifyObserver(0, 0);
}

// Observers get the address of the caller's record as a number, so they must not keep it beyond
// that record's lifetime.
void CFightMgr::OnCastSkillEnd(const SKILL_EFFECT_ARG& effect) { NotifyObserver(13, reinterpret_cast<long>(&effect)); }

// Mode 1 allows everything. Elsewhere timing 1 passes in round 0 and timing 2 in round 1;
// otherwise a value effect needs valueType 1, while other effect kinds pass.
bool CFightMgr::CheckPVPCastSkill(const SKILL_EFFECT_ARG& effect) {
    if (GetFightMode() == 1) return true;
    const int round = GetFightInfo(0).round;
    if ((round == 0 && effect.timing == 1) || (round == 1 && effect.timing == 2)) return true;
    return !(effect.effectKind == 1 && effect.valueType != 1);
}

// Casts for side 1 at a fixed level 1; a monster without a row or a known skill does nothing.
void FIGHT_MONSTER_INFO::CastSkill() const {
    skillConfig* skill = row ? CFightMgr::GetSkillConfig(row->monster_skill_id) : nullptr;
    if (skill) CFightMgr::GetInstance()->ExcuteSkill(1, unit, skill->skill_id, 1);
}

void FIGHT_MONSTER_INFO::OnSkillBegin() const {
    GameSound::PlayGameSound(boss ? "SOUND_BOSS_SKILL" : "SOUND_MONSTER_SKILL");
}

void FIGHT_MONSTER_INFO::OnAtkBegin() const {
    GameSound::PlayGameSound(boss ? "SOUND_BOSS_ATTACK" : "SOUND_MONSTER_ATTACK");
}

}  // namespace kelvo
