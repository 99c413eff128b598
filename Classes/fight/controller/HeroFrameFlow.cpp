// The enemy's turn, damage to the player, round starts and the manager's
// events.
#include <cmath>
#include <string>
#include <vector>

#include "draw/qkShaderSprite.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"
#include "fight/model/FightArgs.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/HeroFrame.h"
#include "json/json.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/NumberCast.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/Utility.h"
#include "world/CombatReportMgr.h"

namespace kelvo {

namespace {

constexpr const char* kInfoIni = "ini/info.ini";
constexpr const char* kLayoutIni = "ini/ui_element.ini";

// The ini holds milliseconds and the callers want seconds, so a value of 300 comes back as 0.3.
float fightMillis(const char* key, int def) {
    return static_cast<float>(CIniMgr::GetInstance()->GetValue(kInfoIni, "Fight", key, def)) / 1000.0f;
}

// The rival's later action comes from the peer: a record that is no object,
// or an hp that is no number, reads as 0 instead of throwing.
float laterActionHp(const Json::Value& action) {
    if (!action.isObject()) return 0;
    // A missing "hp" reads as a null value, which converts to 0, while text such as "12" is not
    // convertible and takes the 0 branch.
    const Json::Value& hp = action["hp"];
    return hp.isConvertibleTo(Json::realValue) ? hp.asFloat() : 0.0f;
}

}  // namespace

float HeroFrame::EnemyMinDelay() { return fightMillis("EnemyAcMinDelay", 300); }

// Added to the skill phase once for each caster whose skill has a board effect, so the next step
// waits for it; 0.7 s by default.
float HeroFrame::EnemyTransSkillDelay() { return fightMillis("EnemyTransSkillDelay", 700); }

float HeroFrame::LayoutY(const char* section, int def) {
    return static_cast<float>(CIniMgr::GetInstance()->GetValue(kLayoutIni, section, "y", def));
}

// Entry to the enemy's turn. A dead enemy does nothing here, not even schedule the next round;
// otherwise mode 1 runs skills, then attacks, then the round start, and mode 3 goes through
// damageHp, which starts the round itself.
void HeroFrame::enemyAction() {
    if (m_enemyDead) return;
    const int mode = CFightMgr::GetInstance()->GetFightMode();
    if (mode == 1)
        enemyActionPVE_skill();
    else if (mode == 3)
        enemyActionPVP();
}

// Works in two passes: the first settles which monsters cast and moves their counters at once, the
// second only lays the casts out in time. The attack phase is scheduled behind the last cast, and
// with no casters it still follows, with a delay of 0.
void HeroFrame::enemyActionPVE_skill() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    CFightMgr::FightTrace("\n");
    const int round = mgr->GetFightRound(1);
    std::vector<FIGHT_MONSTER_INFO> casters;
    int unit = 0;
    for (const FIGHT_MONSTER_INFO& monster : m_monsters) {
        // Counted before the skips below, so unit stays the 1-based position in m_monsters even
        // when an earlier monster has no row or no skill.
        ++unit;
        const MonsterDB* row = monster.row;
        if (!row || row->skill_interval == 0) continue;
        // Attribute 14 counts down to the skill. With an interval of 3 and a counter of 0 the
        // monster casts now, gets 3 added and 1 taken off, and stands at 2; it passes the next two
        // turns and casts again on the third.
        if (ClampCast<int>(mgr->GetValue(1, 14, 1, unit)) <= 0) {
            FIGHT_MONSTER_INFO caster = monster;
            caster.unit = unit;
            casters.push_back(caster);
            CFightMgr::FightTrace("怪物%d %s(id:%d) 即将释放技能 id:%d (位于%d回合) ", unit, row->monster_name.c_str(),
                                  row->monster_id, row->monster_skill_id, round);
            mgr->ChangesValue(1, 14, static_cast<float>(row->skill_interval), unit);
        }
        mgr->ChangesValue(1, 14, -1.0f, unit);
    }
    const bool cutIns = CUserSetting::GetInstance()->GetInt(9) != 0;
    // d is the running start time in seconds. If the first caster has a cut-in and a board effect,
    // its skill fires at 0.6 and the second monster starts moving at 0.6 + 1.6 + 0.7 = 2.9, with
    // the default delay.
    float d = 0;
    for (const FIGHT_MONSTER_INFO& caster : casters) {
        PlayMonsterAction(caster, d, false);
        d += 0.6f;
        // The caster is captured by value because the local list is gone by the time the delayed
        // call runs.
        runLater(d, [caster] { caster.CastSkill(); });
        const int skillId = caster.row->monster_skill_id;
        const skillConfig* config = CFightMgr::GetSkillConfig(skillId);
        if (cutIns && config && config->cg_type != 0) d += 1.6f;
        for (const SKILL_EFFECT_ARG& item : CFightMgr::FormatSkillEffectStrToArgs(1, caster.unit, skillId, 1)) {
            if (CFightMgr::CheckSkillIsBoardEffect(item, 2)) {
                d += EnemyTransSkillDelay();
                // One matching effect is enough: the delay counts once per skill, however many
                // board effects it has.
                break;
            }
        }
    }
    runLater(d, [this] { enemyActionPVE_attack(); });
}

// Attribute 13 is the attack counter and runs like the skill counter: at 0 or less the monster
// hits and its interval is added, then 1 comes off whether it hit or not. Hp changes right away in
// this loop; only the animations and numbers are staggered by 0.6 s. It ends by scheduling the
// next round.
void HeroFrame::enemyActionPVE_attack() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    float stagger = 0;
    float wait = 0;
    int unit = 0;
    for (const FIGHT_MONSTER_INFO& monster : m_monsters) {
        ++unit;
        const MonsterDB* row = monster.row;
        if (!row || row->atk_interval == 0) continue;
        if (ClampCast<int>(mgr->GetValue(1, 13, 1, unit)) <= 0) {
            PlayMonsterAction(monster, stagger, true);
            const float attack = mgr->GetStatusValue(1, 7, unit);
            const float armour = mgr->GetStatusValue(0, 3, 0);
            float damage = attack - armour;
            // A hit costs at least 1 hp: attack 50 against armour 60 gives -10, which becomes 1.
            if (damage < 1.0f) damage = 1.0f;
            CFightMgr::FightTrace("怪物%d %s(id:%d) 普攻 伤害 %.2f (当前攻击力%.2f 玩家当前防御 %.2f):\n", unit,
                                  row->monster_name.c_str(), row->monster_id, damage, attack, armour);
            const float t = ChangesHp(-damage, stagger, 1.0f);
            mgr->ChangesValue(1, 13, static_cast<float>(row->atk_interval), unit);
            stagger += 0.6f;
            wait = t + 0.6f;
        }
        mgr->ChangesValue(1, 13, -1.0f, unit);
    }
    // The lower bound also covers a turn in which no monster attacked, where wait is still 0.
    const float least = EnemyMinDelay();
    if (least > wait) wait = least;
    runLater(wait, [this] { startNewRoundGame(); });
}

void HeroFrame::PlayMonsterAction(const FIGHT_MONSTER_INFO& monster, float delay, bool isAttack) {
    m_presenter->PlayMonsterAction(monster, delay, isAttack);
}

void HeroFrame::OnMonsterDelay(int attribute) { m_presenter->OnMonsterDelay(attribute); }

void HeroFrame::OnSkillCast(const SKILL_EFFECT_ARG& effect) {
    m_presenter->PlaySkillTargetEffect(effect);
    if (effect.casterSide == 0 && effect.effectKind == 1 && effect.targetSide == 1) {
        // Only the last two digits name the attribute, so 113 and 13 are both read as 13.
        // Attributes 13 and 14 are the attack and skill counters of the enemy's turn, hence the
        // delay display.
        const int attribute = effect.fifth % 100;
        if (attribute == 1)
            CheckEnemyPassiveAction(false);
        else if (attribute == 13 || attribute == 14)
            OnMonsterDelay(attribute);
    }
    // Only the last effect of a skill may end the round, so the earlier ones never cut it short.
    // It does so when the skill costs act, none is left and the board is still waiting for moves.
    if (m_chessBoard && effect.index == effect.count) {
        const skillConfig* config = CFightMgr::GetSkillConfig(effect.skillId);
        if (config && config->skill_type != 1 && config->act_cost != 0 && CFightMgr::GetInstance()->getCurAct() == 0 &&
            m_chessBoard->isPlaying())
            m_chessBoard->settlementStage();
    }
}

// The pending hp amount is passed back with its sign turned. damageHp then gets 0: that shows no
// number, but it refreshes the bar and schedules the next round, which this path relies on.
void HeroFrame::enemyActionPVP() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const float h = laterActionHp(mgr->GetEnemyLaterAction());
    mgr->ChangePVPEnemyActionByDeltaHp(-h);
    damageHp(0);
}

// A positive amount is a loss, the opposite sign to ChangesHp. It also always starts the next
// round after 1 s, so it closes a turn and is not a general way to take hp.
void HeroFrame::damageHp(float amount) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    mgr->ChangesValue(0, 1, -amount, 0);
    // The bar takes a percentage, so 75 hp of 300 gives 25; a maximum of 0 gives an empty bar
    // instead of a division by zero.
    const float max = mgr->GetStatusValue(0, 6, 0);
    m_presenter->UpdatePlayerHpBar(max > 0 ? mgr->GetValue(0, 1, 1, 0) * 100.0f / max : 0.0f, 1.0f);
    if (const int n = MyRound(amount)) m_presenter->DisplayHpChange(-n, 0, false);
    runLater(1.0f, [this] { startNewRoundGame(); });
    PrepairPlayerHpBuffer();
    m_presenter->UpdatePlayerInfo();
}

// Previews the rival's coming action without touching hp. A loss arrives as a negative hp, so -40
// becomes a damage of 40; with 200 in attribute 15 and a maximum of 400 the bruise bar goes to 40
// percent.
void HeroFrame::OnEnemyLaterAction() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const Json::Value& action = mgr->GetEnemyLaterAction();
    const float damage = -laterActionHp(action);
    std::vector<std::string> buffs;
    if (action.isObject()) {
        const Json::Value& list = action["buff"];
        if (list.isArray())
            for (const Json::Value& entry : list) buffs.push_back(entry.isString() ? entry.asString() : std::string());
    }
    const float max = mgr->GetStatusValue(0, 6, 0);
    m_presenter->UpdateBruiseBar(max > 0 ? (mgr->GetValue(0, 15, 1, 0) - damage) * 100.0f / max : 0.0f, 1.0f);
    // Damage below 1 with no buffs has nothing worth showing and opens no preview.
    if (!buffs.empty() || damage >= 1.0f) m_presenter->ShowEnemyLaterAction(ClampCast<int>(damage), buffs);
}

// A negative delta is damage. The model changes at once and the panel follows after delay. The
// number shown is the requested delta, even if nothing was applied; in that case the result is 0,
// so the caller adds no time for it.
float HeroFrame::ChangesHp(float delta, float delay, float duration) {
    if (const int n = MyRound(delta)) m_presenter->DisplayHpChange(n, delay, true);
    const float applied = CFightMgr::GetInstance()->ChangesValue(0, 1, delta, 0);
    if (std::fabs(applied) < 0.001f) return 0;
    PrepairPlayerHpBuffer();
    runLater(delay, [this] { m_presenter->UpdatePlayerInfo(); });
    return duration;
}

void HeroFrame::PrepairPlayerHpBuffer() { m_playerHpBuffer.push_back(CFightMgr::GetInstance()->GetValue(0, 1, 1, 0)); }

// With newRound set this opens a fresh round; without it, it resumes a loaded fight, which skips
// the act limit, OnRoundBegin and the save, and just puts the board back into play.
void HeroFrame::startRoundGame(bool newRound) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetMyTeamHeroes().empty()) {
        const char* text = CStringMgr::Singleton()->GetStr("STR_ERROR_FIGHT_NO_CARD_IN_TEAM");
        MsgBox("DebugError", 21, text, nullptr, 0, nullptr);
        CFightMgr::FightTrace("%s\n", text);
        return;
    }
    if (!newRound) {
        FocusEnemyHp(false, 0);
        CFightMgr::FightTrace("重新载入游戏 玩家位于%d回合 敌方位于%d回合\n", mgr->GetFightRound(0),
                              mgr->GetFightRound(1));
        m_presenter->SetBoardMask(false);
    }
    // Checked before the board or the act count is touched: a finished group or a dead player
    // takes another path, and no round may start on top of it.
    if (ProcessResultCheck(newRound)) return;
    if (newRound) {
        if (m_chessBoard) m_chessBoard->startNewRoundGame();
        // Running out of act ends the fight only in act modes 1 and 2, with results 0 and 2. Other
        // modes go on, and the last line of this method closes the round.
        if (mgr->getCurAct() <= 0) {
            if (mgr->GetActMode() == 1) {
                mgr->ReportFightResult(0);
                return;
            }
            if (mgr->GetActMode() == 2) {
                mgr->ReportFightResult(2);
                return;
            }
        }
    } else if (m_chessBoard) {
        m_chessBoard->setState(kGamePlaying);
    }
    if (mgr->IsRecoverActMode())
        m_presenter->MoveActPanel(LayoutY("Fight_RoundOver_PVE", 39), LayoutY("Fight_ActBG", 580), 0.25f);
    if (mgr->GetFightMode() == 3) {
        // An idle turn ends by itself: 1 s, then the bar fills over 30 s.
        m_idleNode->stopAllActions();
        m_presenter->StartRoundOverProgress(1.0f, 30.0f);
        runOn(m_idleNode, 1.0f + 30.0f, [this] { pressRoundOver(nullptr); });
    }
    // Hero slots run from 1 to 4 and empty ones are skipped. The totals are per round and are
    // cleared before OnRoundBegin runs.
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& hero = m_heroes[slot];
        if (!hero.hero) continue;
        hero.attackTotal = 0;
        hero.energyTotal = 0;
        hero.healTotal = 0;
    }
    m_presenter->UpdateMovingStep(mgr->getCurAct());
    if (newRound) {
        m_presenter->SetBoardMask(false);
        mgr->OnRoundBegin();
    }
    m_presenter->UpdatePlayerInfo();
    UpdateMonsterInfo(0);
    // Saved after OnRoundBegin, so the stored state already includes what it changed; a resumed
    // fight has nothing new to store.
    if (newRound) {
        mgr->SaveData();
        if (mgr->GetFightMode() == 3) CombatReportMgr::GetInstance()->gameStart();
    }
    // Asked a second time because the state may have changed since the first check, for example
    // through OnRoundBegin.
    if (ProcessResultCheck(newRound)) return;
    // Cards whose act comes to 0 or less give a round without steps: it
    // ends as a round whose steps ran out, or it would never end.
    if (m_chessBoard && m_chessBoard->isPlaying() && mgr->getCurAct() <= 0) m_chessBoard->settlementStage();
}

// A result of 1 tells startRoundGame to stop, because something else now drives the fight. The
// enemy's death is looked at first, so if both sides are down the player's defeat is not checked
// in this call.
int HeroFrame::ProcessResultCheck(bool newRound) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightMode() != 1) return 0;
    if (!m_enemyDead) return ProcessDefeatCheck(newRound);
    const float t = nextMonsterGroup();
    if (mgr->GetFightResult().won) return 1;
    // Cleared before the delayed FightNext, since enemyAction and the next check would otherwise
    // still treat the enemy as dead.
    m_enemyDead = 0;
    runLater(t, [] { CFightMgr::GetInstance()->FightNext(); });
    return 1;
}

// Returns 1 once a defeat has been handled. Act modes 1 and 2 report a result with no revival;
// otherwise the player is revived for free on the new map or offered the revival layer.
int HeroFrame::ProcessDefeatCheck(bool save) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightMode() != 1 || !mgr->IsPlayerDead()) return 0;
    m_presenter->PlaySound("SOUND_FIGHT_KILL_PLAYER");
    if (mgr->GetActMode() == 1) {
        mgr->ReportFightResult(0);
    } else if (mgr->GetActMode() == 2) {
        mgr->ReportFightResult(2);
    } else if (GameSingleton::shareGameSingleton()->getIsInNewMap() && !m_freeRevival) {
        TipBox(CStringMgr::Singleton()->GetStr("STR_FIGHT_GUIDE_AUTO_REBIRTH"), false);
        // The flag is up only during Rebirth. If that call leads back here with the player still
        // dead, the check falls to the revival layer instead of reviving again without end.
        m_freeRevival = true;
        mgr->Rebirth(true);
        m_freeRevival = false;
    } else {
        if (m_freeRevival) engine::log("HeroFrame: the free revival left the player dead; the revival is offered");
        m_presenter->StopMusic();
        m_presenter->PlayBackgroundSound("SOUND_FIGHT_DEFEAT");
        m_presenter->ShowRebirthLayer();
        if (save) mgr->SaveData();
    }
    return 1;
}

void HeroFrame::OnPVEWin() {
    m_presenter->StopMusic();
    m_presenter->PlaySound("SOUND_FIGHT_VICTORY");
    m_presenter->OnPVEWin();
    m_presenter->PlaySound("SOUND_GET_REWARD");
}

void HeroFrame::OnOperStart() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (!m_resumed && !mgr->GetJoinSlot().empty())
        m_presenter->PlayJoinEffect();
    else
        m_presenter->PlayActPointShakeEffect();
    mgr->TagChessLayout();
    // Right after the tag the layout is valid: no flash, no swallowed touches.
    if (!mgr->IsChessLayoutValid()) mgr->RevertChessLayout();
    m_presenter->PlaySound("SOUND_LETUSGO");
    LoadFightCoefficients();
}

// arg packs two values as slot * 10 + timing, so 32 means slot 3, timing 2. The guide highlight
// goes only when the focused slot fires at timing 0.
void HeroFrame::OnMyselfSkillEvent(long arg) {
    const int slot = static_cast<int>(arg / 10);
    const int timing = static_cast<int>(arg % 10);
    m_presenter->PlayMyselfSkillEffect(slot, timing, false);
    if (arg != 0 && m_guideHighlight && CFightMgr::GetInstance()->GetFocusSkillSlot() == slot && timing == 0)
        SetGuideHighlight(nullptr);
}

// The meaning of arg depends on id: a number, a flag, or for 7, 8 and 13 the address of a struct.
// Such an address must be valid for the call and of the right type, as the cast checks nothing; 0
// is skipped.
void HeroFrame::OnNotify(int id, long arg) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    switch (id) {
    case 0:
        m_presenter->UpdatePlayerInfo();
        m_presenter->UpdateMovingStep(mgr->getCurAct());
        if (mgr->GetFightMode() == 1 || arg != 0) CheckEnemyPassiveAction(false);
        break;
    case 1: OnOperStart(); break;
    case 3:
        PrepairPlayerHpBuffer();
        if (mgr->GetFightMode() == 1 && m_curGroupObject) {
            // One row per monster in the order of m_monsters, null rows included, so positions
            // keep matching the unit numbers.
            std::vector<const MonsterDB*> rows;
            for (const FIGHT_MONSTER_INFO& monster : m_monsters) rows.push_back(monster.row);
            mgr->LoadFightInfoWithMonsterGroup(1, m_curGroupObject->getMonsterGroupDB(), rows);
            // Death state and hit queues belong to the previous group and are reset before the new
            // group's first round.
            m_deathRegistered = 0;
            m_enemyHpQueue.clear();
            m_hitQueue.clear();
            // A group whose hp is 0 or less (or no number) could never die.
            if (!(mgr->GetValue(1, 1, 1, 0) > 0)) {
                CFightMgr::FightTrace("怪物组生命 %.2f 不大于 0，入场即被击败\n", mgr->GetValue(1, 1, 1, 0));
                FocusEnemyHp(false, 0);
                m_enemyDead = true;
                m_deathRegistered = true;
                PlayEnemyDeadAction(0);
                // Leaves before startNewRoundGame: the death action takes over for a group that is
                // beaten on entry.
                break;
            }
        }
        if (mgr->GetFightMode() == 1) FocusEnemyHp(false, 0);
        startNewRoundGame();
        break;
    case 7:
        if (arg) m_presenter->AddBuff(*reinterpret_cast<const FIGHT_BUFF*>(arg));
        break;
    case 8:
        if (arg) m_presenter->DelBuff(*reinterpret_cast<const FIGHT_BUFF*>(arg));
        break;
    case 9: m_presenter->ClearBuff(static_cast<int>(arg)); break;
    case 10:
        PrepairPlayerHpBuffer();
        startNewRoundGame();
        m_presenter->PlayBGM();
        break;
    case 11: OnHandSetting(); break;
    case 12:
        if (CUserSetting::GetInstance()->GetInt(10) != 0)
            AddSceneEffect();
        else
            m_presenter->AddSceneEffect(std::string());
        break;
    case 13:
        if (arg) OnSkillCast(*reinterpret_cast<const SKILL_EFFECT_ARG*>(arg));
        break;
    case 14: OnEnemyLaterAction(); break;
    // Only a PvP fight is paused; against monsters a stray pause only
    // closes a waiting layer.
    case 15: OnMyselfSkillEvent(arg); break;
    case 16: m_presenter->ShowWaitingLayer(arg != 0 && mgr->GetFightMode() != 1); break;
    case 18:
        // While the board is settling, each event raises the combo by one and drives its effects
        // and statistic; outside settling it only plays the annihilate effect and the count stays
        // as it is.
        if (m_chessBoard && !m_chessBoard->isSettling()) {
            DisplayAnnihilateEffect();
        } else {
            ++m_comboCount;
            DisplaySingleGroupEffect(m_comboCount);
            AddComboEffect(m_comboCount);
            mgr->StatisticsUpdate(4, m_comboCount);
        }
        break;
    case 19:
        m_presenter->UpdateMovingStep(mgr->getCurAct());
        m_presenter->UpdateForceMoveEffect();
        break;
    case 20: m_presenter->ShowFocusSkillHighlight(static_cast<int>(arg)); break;
    case 21: SetGuideHighlight(nullptr); break;
    case 22: m_presenter->PlayMyselfSkillEffect(static_cast<int>(arg), 0, true); break;
    case 23: m_presenter->PlayEnemySkillEffect(static_cast<int>(arg)); break;
    case 24: UpdateMonsterDrop(); break;
    case 25: OnPVEWin(); break;
    case 26: {
        mgr->CloseSkillConfirm();
        // Stops the idle timer, so its pending press of the round-over button cannot fire after
        // the result is shown.
        m_idleNode->stopAllActions();
        m_actionNode->stopAllActions();
        if (m_chessBoard && m_chessBoard->getBoardPicture()) {
            engine::Node* board = m_chessBoard->getBoardPicture();
            board->stopAllActions();
            board->removeAllChildren();
        }
        // arg carries the winner's role id; anything but our own counts as a loss.
        const bool win = arg == static_cast<long>(mgr->GetFightInfo(0).roleId);
        m_presenter->ShowPVPResult(win);
        m_presenter->StopMusic();
        if (win)
            m_presenter->PlaySound("SOUND_FIGHT_VICTORY");
        else
            m_presenter->PlayBackgroundSound("SOUND_FIGHT_DEFEAT");
        break;
    }
    default: break;
    }
}

}  // namespace kelvo
