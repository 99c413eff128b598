// The elimination settlement: every vanished group into the heroes' attack,
// heal and energy, then at the round's end the damage to the enemy, the
// lifesteal, the energy and the heal of the player's side.
//
// Every per-group and round-end value is computed in double and kept in the
// float accumulators, so a replay on another build sums the same floats.
#include "fight/controller/HeroFrame.h"

#include "draw/qkShaderSprite.h"
#include "fight/model/FightArgs.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/FightPresenter.h"
#include "fight/board/ZDNChess.h"
#include "json/json.h"
#include "net/data/HeroStorageLib.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/NumberCast.h"
#include "shell/text/Utility.h"
#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {

// Shorthand for the one fight manager. Most calls through it pass a side first, 0 for the player
// and 1 for the enemy.
CFightMgr* fightMgr() { return CFightMgr::GetInstance(); }

// ceil(value / 10) x (percent + 1) + bonus of one attribute of a slot: the
// division and percent + 1 in float, the ceiling whole, the rest in double.
double settleBase(int attribute, int slot) {
    CFightMgr* mgr = fightMgr();
    const float value = mgr->GetLogicValue(0, attribute, 1, slot);
    const float percent = mgr->GetLogicValue(0, attribute, 2, slot);
    const float bonus = mgr->GetLogicValue(0, attribute, 3, slot);
    // With value 95, percent 0.2 and bonus 5 this is ceil(9.5) = 10, then 10 x 1.2 + 5 = 17.
    return static_cast<double>(MyCeil(value / 10.0f)) * static_cast<double>(percent + 1.0f) +
           static_cast<double>(bonus);
}

// The sum is made in double and rounded to float once, on the way back into the accumulator.
float addTo(float accumulator, double value) { return static_cast<float>(static_cast<double>(accumulator) + value); }

float scaled(float value, double factor) { return static_cast<float>(static_cast<double>(value) * factor); }

}  // namespace

// The fitting element is kind + 1 for the three attack kinds. Energy and heal pieces fit no hero,
// so CalcValueWithBounsKindAddition gives them the different-colour factor of their set.
bool IsFitKind(HeroElementType element, KindOfChess kind) {
    switch (kind) {
    case 0: return element == 1;
    case 1: return element == 2;
    case 2: return element == 3;
    default: return false;
    }
}

// Text for the traces. Kind 3 is energy and kind 4 is heal, while the argument tables hold heal at
// index 1 and energy at index 2, so a kind can't be used as a table index.
const char* GetEffectDesc(KindOfChess kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2: return "攻击";
    case 3: return "能量";
    case 4: return "生命";
    default: return "";
    }
}

void HeroFrame::OnSettleBegin() {
    m_comboCount = 0;
    CFightMgr* mgr = fightMgr();
    if (mgr->IsRecoverActMode()) {
        // The round-over button and the act panel slide down out of the way.
        const float offset =
            static_cast<float>(CIniMgr::GetInstance()->GetValue("ini/info.ini", "Fight", "ActHideOffset", 60));
        // Both targets drop by the same offset and so keep their spacing. Without an entry in the
        // ini file the offset is 60.
        m_presenter->MoveActPanel(LayoutY("Fight_RoundOver", 39) - offset, LayoutY("Fight_ActBG", 580) - offset, 0.25f);
    }
    mgr->Predict();
}

void HeroFrame::effectHandle(ELIMINATE_CHESS_INFO* info) {
    if (!info) return;
    // This tests one bit, so a type of 3 also takes the skill path. A skill starts from an empty
    // result map, while an ordinary group is stored beside those of earlier chains.
    if (info->type & 2u) {
        m_groupResults.clear();
        CalcSkillAnnihilateEffect(info);
    } else {
        CalcSingleGroupEffect(info->pieces);
    }
}

// The position is taken as the picture's corner: a picture at (100, 40) of size 80 x 80 gives
// (140, 80). A piece without a picture gives (0, 0), but the piece itself must not be null.
engine::Point HeroFrame::ChessCentre(const Chess* piece) {
    const engine::Node* picture = piece->getPicture();
    if (!picture) return engine::Point(0, 0);
    const engine::Point& at = picture->getPosition();
    const engine::Size& size = picture->getContentSize();
    return engine::Point(at.x + size.width / 2, at.y + size.height / 2);
}

void HeroFrame::AddChessStatuses(ELIMINATE_INFO& info, const Chess* piece) {
    // A piece can carry both statuses and then adds two entries. Value and centre are copied now,
    // so showing the group later needs no access to the piece.
    for (int status : {kChessActReward, kChessBomb}) {
        if (!piece->TestStatus(status)) continue;
        CHESS_STATUS_INFO entry;
        entry.status = status;
        entry.value = piece->GetStatusValue(status);
        entry.position = ChessCentre(piece);
        info.statuses.push_back(entry);
    }
}

void HeroFrame::CalcSingleGroupEffect(const std::vector<Chess*>* group) {
    const std::vector<Chess*> none;
    // A null group is handled as an empty one: a record with count 0 is still stored under the
    // current chain.
    const std::vector<Chess*>& pieces = group ? *group : none;
    ELIMINATE_INFO info;
    info.count = static_cast<int>(pieces.size());
    for (const Chess* piece : pieces) {
        if (piece->TestStatus(kChessBonus)) ++info.bonus;
        AddChessStatuses(info, piece);
    }
    if (!pieces.empty()) {
        // The first piece speaks for the whole group in both kind and position.
        info.kind = pieces.front()->getKind();
        info.position = ChessCentre(pieces.front());
    }
    // The key is the chain number, which DisplaySingleGroupEffect must be given as its combo. A
    // second group at the same chain replaces the first, and without a board the key is 0.
    m_groupResults[m_chessBoard ? m_chessBoard->getChain() : 0] = info;
}

double HeroFrame::CalcValueWithBounsKindAddition(double value, int bonus, bool fit, int set) {
    // Each bonus piece adds its rate once, not compounded. Supposing a rate of 0.1 and a
    // same-colour factor of 1.5, value 100 with two bonus pieces gives 100 x 1.2 x 1.5 = 180.
    return value * (1.0 + bonus * g_fightArgBouns[set]) * (fit ? g_fightArgSameColor[set] : g_fightArgDiffColor[set]);
}

// Turns one stored group into additions to the heroes' totals. A combo without a stored result is
// passed over, with no statistics and no effect.
void HeroFrame::DisplaySingleGroupEffect(int combo) {
    const auto found = m_groupResults.find(combo);
    if (found == m_groupResults.end()) return;
    const ELIMINATE_INFO info = found->second;
    CFightMgr* mgr = fightMgr();
    const PREDICTION& forecast = mgr->GetPredictInfo();
    const int groups = static_cast<int>(forecast.steps.size());
    const int firstGroups = forecast.firstScreenGroups;
    CFightMgr::FightTrace("结算消除: 连击: %2d/%2d Type: %d(%s) Amount: %d(Bouns: %d)", combo, groups, info.kind,
                          GetEffectDesc(info.kind), info.count, info.bonus);
    CFightMgr::FightTrace(" 效果: %s", GetEffectDesc(info.kind));

    mgr->StatisticsAdd(12, info.count);
    // With two first-screen groups, combos 1 and 2 count here, combo 2 also starts the
    // first-screen effect, and combo 3 onward takes the drop factor below.
    const bool firstScreen = combo <= firstGroups;
    if (firstScreen) mgr->StatisticsAdd(11, info.count);
    if (combo == firstGroups) AddFirstScrEffect();
    // A settlement without a first-screen group has no labels of its own.
    if (combo == groups && firstGroups > 0) m_presenter->PopFirstScrLabels();
    DisplayEliminateFly(info);

    for (BagDB* hero : mgr->GetMyTeamHeroes()) {
        const int slot = hero ? hero->slot_id : 0;
        // This ends the loop instead of skipping one hero: a null entry, a slot outside 1 to 4 or
        // an unused slot leaves the rest of the team without a share.
        if (slot < 1 || slot > 4 || !m_heroes[slot].inUse) break;
        CFightMgr::FightTrace("   hero %d: ", slot);
        const bool fit = IsFitKind(hero->heroDB.element_type, info.kind);
        int set = 0;
        double base = 0;
        if (info.kind >= 0 && info.kind <= 2) {
            // The set picks the column in all the argument tables: 0 attack, 1 heal, 2 energy.
            // settlementHandle uses the same numbers.
            set = 0;
            base = settleBase(7, slot);
        } else if (info.kind == 4) {
            set = 1;
            base = settleBase(4, slot);
        } else if (info.kind == 3) {
            set = 2;
            // Energy takes the status value as it is, without the tenth, percent and bonus of
            // settleBase.
            base = mgr->GetStatusValue(0, 5, slot);
        } else {
            continue;
        }
        // Three pieces give just the adjust value, and each further piece adds one step. Supposing
        // a step of 0.25, an adjust of 1 and a base of 40, five pieces give 40 x (2 x 0.25 + 1) =
        // 60.
        double value = base * ((info.count - 3) * g_fightArgSingle[set] + g_fightArgSingleAdjust[set]);
        value = CalcValueWithBounsKindAddition(value, info.bonus, fit, set);
        if (!firstScreen) value *= g_fightArgDrop[set];
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        // The totals grow over the groups until settlementHandle spends and clears them.
        float& total = set == 0 ? entry.attackTotal : (set == 1 ? entry.healTotal : entry.energyTotal);
        total = addTo(total, value);
        CFightMgr::FightTrace("%7.2f(+%7.2lf)", total, value);
        if (set == 0) DisplayEliminateValue("Fight_HeroDamageValue", slot, total, true, fit);
    }
    CFightMgr::FightTrace("\n");
}

// Serves both a round's end and a skill's elimination, told apart by whether the board is
// settling. The order matters: attack totals must be final before lifesteal, challenge points and
// DamageEnemy use their sum, and the totals are cleared last.
void HeroFrame::settlementHandle() {
    CFightMgr* mgr = fightMgr();
    mgr->OnActionBegin();
    const bool settling = isBoardSettling();
    int combo = m_chessBoard ? m_chessBoard->getChain() : 0;
    double firstScr = m_chessBoard ? m_chessBoard->getFirstScrBonus() : 0.0;
    const int myRound = mgr->GetFightRound(0);
    const int enemyRound = mgr->GetFightRound(1);
    bool blocked = false;
    if (!settling) {
        CFightMgr::FightTrace("\n技能消除结算(位于玩家回合%d 敌方回合 %d) 连击数无效(%d) 首屏消除加成值无效(%.2lf)\n",
                              myRound, enemyRound, combo, firstScr);
        // A skill earns no combo or first-screen bonus: combo 1 makes combo - 1 zero and firstScr
        // is 0, so only the adjust values remain in the factors.
        combo = 1;
        firstScr = 0;
    } else {
        m_presenter->SetBoardMask(true);
        CFightMgr::FightTrace("\n玩家回合%d 敌方回合%d 回合结束结算 连击数%d 首屏消除加成值%.2lf\n", myRound,
                              enemyRound, combo, firstScr);
        mgr->CheckPredictResult();
        const SCENE_INFO& scene = mgr->GetSceneInfo();
        // The scene may demand a minimum combo and a minimum first-screen count; missing either
        // blocks the attack. Skills never get here, so they are never blocked.
        blocked = combo < scene.minCombo ||
                  (m_chessBoard && m_chessBoard->GetFirstScrEliminateCount() < scene.minFirstScreen);
    }

    // Attack: what the groups gave, shown with the first-screen factor.
    CFightMgr::FightTrace(" 攻击力结算 百分比加成 %.2f 直接加成%.2f 已计算在消除块中\n", mgr->GetValue(0, 7, 2, 0),
                          mgr->GetValue(0, 7, 3, 0));
    CFightMgr::FightTrace("  消除块累积攻击力（含加成块）:");
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        if (!entry.inUse) {
            CFightMgr::FightTrace(" 空");
            continue;
        }
        CFightMgr::FightTrace(" %7.2f", entry.attackTotal);
        // The product is only shown, not stored. The first-screen factor enters attackTotal
        // further down, after the combo factor, so storing it here would count it twice.
        DisplayEliminateValue("Fight_HeroDamageValue", slot, entry.attackTotal * (firstScr + g_fightArg1stScrAdjust[0]),
                              false, false);
    }
    CFightMgr::FightTrace("\n  计算连击加成后:            ");
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        if (!entry.inUse) continue;
        // Supposing a rate of 0.25 and an adjust of 1, combo 4 gives 3 x 0.25 + 1 = 1.75, turning
        // 200 into 350.
        entry.attackTotal = scaled(entry.attackTotal, (combo - 1) * g_fightArgCombo[0] + g_fightArgComboAdjust[0]);
        CFightMgr::FightTrace(" %7.2f", entry.attackTotal);
    }

    // Fight mode 3 keeps the enemy's defence under another status number than the other modes.
    const float defence = mgr->GetFightMode() == 3 ? mgr->GetStatusValue(1, 16, 0) : mgr->GetStatusValue(1, 3, 0);
    m_enemyHpQueue.clear();
    m_hitQueue.clear();
    CFightMgr::FightTrace("\n  敌方防御力%.2f\n", defence);
    CFightMgr::FightTrace("  各英雄最终伤害:            ");
    float total = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        if (!entry.inUse) continue;
        if (blocked) {
            entry.attackTotal = 0;
        } else {
            entry.attackTotal = scaled(entry.attackTotal, firstScr + g_fightArg1stScrAdjust[0]);
            // A hero who gathered no attack stays at 0 and doesn't get the minimum hit. With
            // attack 30 against defence 50, the -20 becomes 1. Defence is taken off each hero's
            // hit, not once from the sum.
            if (entry.attackTotal > 0) {
                entry.attackTotal = entry.attackTotal - defence;
                // A positive hit never does less than 1; zero and below pass.
                if (entry.attackTotal < 1.0f) entry.attackTotal = 1.0f;
            }
        }
        total = total + entry.attackTotal;
        if (settling && !m_enemyDead) {
            // The enemy's value is still the one before this attack, because DamageEnemy subtracts
            // later. Taking off the running total gives what is left after each hero: 100 with
            // hits of 40 and 70 queues 60, then 0. The hit queue keeps the full 70.
            const float left = mgr->GetValue(1, 1, 1, 0) - total;
            m_enemyHpQueue.push_back(left > 0 ? left : 0);
            m_hitQueue.push_back(entry.attackTotal);
        }
        CFightMgr::FightTrace(" %7.2f", entry.attackTotal);
    }
    CFightMgr::FightTrace("\n  各英雄最终伤害和:  %.2f  \n", total);

    if (mgr->GetMyStatus(11)) {
        // The share is taken of the whole damage, even beyond what the enemy has left. A blocked
        // attack has total 0 and so steals nothing. The result is not part of heal, so combo and
        // first-screen factors don't raise it again.
        const float lifesteal = total * mgr->GetMyStatusValue(11, 0);
        CFightMgr::FightTrace("(S)吸血效果 %.2f\n", lifesteal);
        mgr->ChangesValue(0, 1, lifesteal, 0);
    }

    // Energy: never blocked.
    CFightMgr::FightTrace(" 能量回复结算 百分比加成 %.2f 直接加成%.2f 已计算在消除块中\n", mgr->GetValue(0, 5, 2, 0),
                          mgr->GetValue(0, 5, 3, 0));
    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        if (!entry.inUse) continue;
        CFightMgr::FightTrace("  英雄%d方块和: %.2f", slot, entry.energyTotal);
        entry.energyTotal = scaled(entry.energyTotal, (combo - 1) * g_fightArgCombo[2] + g_fightArgComboAdjust[2]);
        CFightMgr::FightTrace("  连击加成: %.2f", entry.energyTotal);
        entry.energyTotal = scaled(entry.energyTotal, firstScr + g_fightArg1stScrAdjust[2]);
        CFightMgr::FightTrace("  首屏加成: %.2f", entry.energyTotal);
        mgr->ChangesValue(0, 2, entry.energyTotal, slot);
        // Cleared at once, since the loop at the end resets only attack and heal.
        entry.energyTotal = 0;
    }

    // Heal: all four slots, in use or not; never blocked.
    float heal = 0;
    // Heal is pooled over the team before the factors are applied, whereas attack and energy are
    // scaled hero by hero.
    for (int slot = 1; slot <= 4; ++slot) heal = heal + m_heroes[slot].healTotal;
    CFightMgr::FightTrace(" 生命回复结算 百分比加成 %.2f 直接加成%.2f 已计算在消除块中\n", mgr->GetValue(0, 4, 2, 0),
                          mgr->GetValue(0, 4, 3, 0));
    CFightMgr::FightTrace("  所有消除块累积生命回复值 %.2f", heal);
    heal = scaled(heal, (combo - 1) * g_fightArgCombo[1] + g_fightArgComboAdjust[1]);
    CFightMgr::FightTrace("  连击加成: %.2f\n", heal);
    heal = scaled(heal, firstScr + g_fightArg1stScrAdjust[1]);
    CFightMgr::FightTrace("  首屏加成: %.2f\n", heal);
    if (heal > 0) m_presenter->AddHealEffect();

    if (mgr->GetFightMode() == 3) {
        mgr->ChangePVPEnemyActionByDeltaHp(heal);
        // The rival's record comes from the peer: what is no int reads as 0.
        const Json::Value& change = mgr->GetEnemyLaterAction()["hp"];
        CFightMgr::FightTrace("  扣除受攻击累计伤害后生命变化量%d \n",
                              change.isConvertibleTo(Json::intValue) ? change.asInt() : 0);
    }

    if (mgr->GetFightMode() == 1 && mgr->GetActMode() == 1) {
        const int steps = m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0;
        const float points =
            total * static_cast<float>(mgr->GetMonsterGroupIndex() + 1) * (static_cast<float>(steps) / 1000 + 1);
        // The integer division drops everything below a full hundred. Total 1010, group index 1
        // and 250 steps give 1010 x 2 x 1.25 = 2525, then 25 x 10 = 250 points; anything under 100
        // gives 0.
        CustomizeChallengeMgr::GetInstance()->pointsAccumulated((ClampCast<int>(points) / 100) * 10);
    }

    if (ChangesHp(heal, 0, 1.0f) != 0) m_presenter->UpdatePlayerInfo();
    // A non-settling call is passed on as bySkill, which can hold back the enemy's death in
    // CheckEnemyPassiveAction.
    DamageEnemy(total, blocked, !settling);

    for (int slot = 1; slot <= 4; ++slot) {
        FIGHT_HERO_INFO& entry = m_heroes[slot];
        // The count rises for unused slots too, so all four stay level.
        ++entry.settleCount;
        entry.attackTotal = 0;
        entry.healTotal = 0;
    }
    mgr->OnActionEnd();
    // Only a settling board ends the player's round; after a skill the player stays in turn.
    if (settling) {
        m_presenter->HideEnemyLaterAction();
        mgr->OnMyRoundEnd();
    }
}

// Applies the summed hit and schedules what follows. Delays are in seconds and add up, so the
// enemy acts after the bombs and the hit have been shown.
void HeroFrame::DamageEnemy(float damage, bool blocked, bool bySkill) {
    float delay = 0;
    if (!m_flyBombs.empty()) {
        PlayBombDamageProcess();
        delay = 0.6f;
    }
    if (m_enemyDead) {
        // The death was already registered while a settle skill ran, with its animation put off.
        // It is played now, and no enemy turn is scheduled.
        PlayEnemyDeadAction(m_deferredDeathDelay);
        return;
    }
    const bool settling = isBoardSettling();
    // Anything under 0.0001 counts as no damage. The queued hits are dropped because no blow will
    // be shown.
    if (blocked || damage < 0.0001f) {
        m_enemyHpQueue.clear();
        m_hitQueue.clear();
        if (blocked) {
            runLater(delay, [this] { AddShieldEffect(); });
            // With bombs in flight the shield appears at 0.6 and the enemy acts at 1.6.
            runLater(delay + 1.0f, [this] { enemyAction(); });
        } else if (settling) {
            runLater(delay + 0.5f, [this] { enemyAction(); });
        }
        return;
    }
    // The value must be lowered before the check below, which compares it with the HP last shown.
    fightMgr()->ChangesValue(1, 1, -damage, 0);
    const float t = CheckEnemyPassiveAction(bySkill);
    if (m_enemyDead) return;
    // Supposing a blade effect of 0.8 and bombs at 0.6, the enemy acts after 0.8 + 0.6 + 1.0 =
    // 2.4. After a skill no enemy turn follows.
    if (settling) runLater(t + delay + 1.0f, [this] { enemyAction(); });
}

// Brings the shown enemy HP up to date and registers a death. Returns the seconds its animations
// take, for the caller to add to its own delay, or 0 if the enemy is already dead or its status 6
// is not above zero.
float HeroFrame::CheckEnemyPassiveAction(bool bySkill) {
    CFightMgr* mgr = fightMgr();
    if (m_enemyDead || !(mgr->GetStatusValue(1, 6, 0) > 0)) return 0;
    const float hp = mgr->GetValue(1, 1, 1, 0);
    float t = 0;
    // Only a drop below the shown HP plays the blade effect; an unchanged or raised value just
    // refreshes the display.
    if (m_shownEnemyHp - hp > 0) {
        t = AddBladeEffect(0);
    } else {
        UpdateEnemyInfo(0);
    }
    // Only fight mode 1 registers a death here, and m_deathRegistered keeps it from being
    // registered twice.
    if (mgr->GetFightMode() == 1 && !m_deathRegistered && !(hp > 0)) {
        // When a skill kills with no moving steps left, neither flag is set, so the enemy doesn't
        // count as dead yet and a later check can still register it.
        if (bySkill && (!m_chessBoard || !(m_chessBoard->getMovingSteps() > 0))) {
            TimeTraceLn("----- MovePoint 0, skill kill delay");
        } else {
            m_enemyDead = true;
            m_deathRegistered = true;
            CFightMgr::FightTrace("敌方死亡\n");
            if (mgr->IsProcessSettleSkill())
                m_deferredDeathDelay = t;
            else
                t = PlayEnemyDeadAction(t);
        }
    }
    return t;
}

void HeroFrame::DisplayEliminateValue(const char* config, int slot, double value, bool keep, bool big) {
    m_presenter->DisplayEliminateValue(config, slot, value, keep, big);
}

// Plays the hit sound of the hero's attack kind; kinds other than 1 to 3 share the staff sound. An
// entry without a frame or a hero stays silent.
void FIGHT_HERO_INFO::ProcessAttack() {
    if (!frame || !hero) return;
    const char* sound = attackKind == 1   ? "SOUND_BOXING"
                        : attackKind == 2 ? "SOUND_ARROW_HIT"
                        : attackKind == 3 ? "SOUND_SWORD_CUT"
                                          : "SOUND_STAFF_HIT";
    frame->Presenter().PlaySound(sound);
}

// Without a board this is false, so settlementHandle then works as for a skill.
bool HeroFrame::isBoardSettling() const { return m_chessBoard && m_chessBoard->isSettling(); }

void HeroFrame::OnExchangeChess() {
    m_presenter->PlaySound("SOUND_CHESSBOARD_MOVE");
    m_presenter->UpdateMovingStep(m_chessBoard ? static_cast<int>(m_chessBoard->getMovingSteps()) : 0);
    // Saved after the exchange, so the fight is stored once per move.
    fightMgr()->SaveData();
}

void HeroFrame::pressRoundOver(engine::Object* sender) {
    (void)sender;
    CFightMgr* mgr = fightMgr();
    engine::Rect rect;
    // While a forced move is set the round can't be ended, and the player is told so. Only the
    // return value matters here; the rectangle is not used.
    if (mgr->GetForceMoveRect(rect)) {
        MsgBox("Guide_Fight_Round_Forbid", 21, nullptr, nullptr, 0, nullptr);
        return;
    }
    // A press during a cut scene is ignored without a message.
    if (m_presenter->IsCutScenePlaying()) return;
    if (m_chessBoard) m_chessBoard->settlementStage();
}

}  // namespace kelvo
