// The team's slots, the monster groups, reward drops and what the
// settlement's effects change: steps, bombs, the shown enemy hp.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/VisualRandom.h"
#include "fight/model/FightMgr.h"
#include "fight/controller/HeroFrame.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/IntegerObject.h"
#include "net/data/MonsterLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/NumberCast.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

namespace {

// The first-screen rating: 4 above 99 %, 3 above 79, 2 above 49, 1 above 29.
int firstScreenTier(int percent) {
    if (percent > 99) return 4;
    if (percent > 79) return 3;
    if (percent > 49) return 2;
    if (percent > 29) return 1;
    return 0;
}

// Rounds half up, so a share of 0.496 gives 49.6 + 0.5, floored to 50, which firstScreenTier rates
// 2. The rating uses this rounded percent and not the raw share.
int firstScreenPercent() {
    return ClampCast<int>(std::floor(CFightMgr::GetInstance()->GetPredictInfo().firstScreenShare * 100 + 0.5));
}

}  // namespace

// Splits a count into parts of 3, 2 and 1 that add up to it. Each pass of the outer loop offers
// every size once, so the sizes are mixed: 7 becomes 3, 2, 1, then a second pass adds the last 1.
// A count of 0 or less gives an empty list. PlayRewardDropEffect puts one part on each cell.
std::vector<int> GetRewardSep(int count) {
    std::vector<int> parts;
    while (count > 0) {
        for (int c = 3; c >= 1; --c) {
            if (count >= c) {
                parts.push_back(c);
                count -= c;
            }
        }
    }
    return parts;
}

// ---- the team ----

void HeroFrame::loadHeros() {
    CFightMgr::GetInstance()->LoadMyTeamHeroes();
    updateHerosToNode();
}

void HeroFrame::updateHerosToNode() {
    // Every slot forgets its hero and nodes first: a slot left out of the
    // new team would keep freed pictures that touches and markers reach.
    for (int slot = 1; slot <= 4; ++slot) m_heroes[slot].ClearScreen();
    // This empties the whole hero menu, the old pictures included, so it has to come after the
    // slots dropped their pointers and before buildHeroPicture adds the new ones.
    buildRoundOver();
    skillTree* skills = GameSingleton::shareGameSingleton()->getSkillTree();
    for (BagDB* hero : CFightMgr::GetInstance()->GetMyTeamHeroes()) {
        // slot_id indexes m_heroes directly and the row uses slots 1 to 4, so an empty entry or a
        // hero outside that range is passed over.
        if (!hero || hero->slot_id < 1 || hero->slot_id > 4) continue;
        FIGHT_HERO_INFO& info = m_heroes[hero->slot_id];
        info.hero = hero;
        info.inUse = 1;
        const std::string key = std::to_string(hero->heroDB.active_skill_id);
        // Has to be set before buildHeroPicture, which stops short of the energy bar and the
        // full-energy effect for a slot without an active skill.
        if (skills && skills->getSkillConfigFromTable(key.c_str())) info.hasActiveSkill = 1;
        buildHeroPicture(info);
    }
}

// ---- monster groups ----

float HeroFrame::loadEnemy(bool reload) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    CFightMgr::FightTrace("===Debug=== HeroFrame::loadEnemy Reload %d Mode %d\n", reload ? 1 : 0, mgr->GetFightMode());
    // With 0 as the shown value, the first hp that UpdateMonsterHp takes over appears without a
    // change number, unless a hit is queued.
    m_shownEnemyHp = 0;
    if (mgr->GetFightMode() == 1) return loadMonsters(reload);
    m_monsters.clear();
    // Outside mode 1 there is no monster list, yet one blank entry is kept: AddBladeEffect tests
    // whether the list is empty before it gives a hero an attack kind.
    m_monsters.push_back(FIGHT_MONSTER_INFO());
    UpdateEnemyInfo(0);
    m_presenter->PlayBGM();
    return 0;
}

// Rebuilds every group from the library, then takes one of two ways. A reload goes straight back
// to the group the manager remembers, without a cutscene and with no delay. A new fight clears the
// result and enters through nextMonsterGroup, whose cutscene time is returned.
float HeroFrame::loadMonsters(bool reload) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    clearMonsterTrees();
    MonsterLib* lib = GameSingleton::shareGameSingleton()->getMonsterLib();
    const int n = lib ? lib->getMonsterListNum() : 0;
    for (int k = 0; k < n; ++k) createMonsterGroup(k);
    if (n != mgr->GetMonsterGroupSize() && mgr->GetActMode() != 2) {
        char text[256];
        std::snprintf(text, sizeof text,
                      CStringMgr::Singleton()->GetStr("STR_ERROR_FIGHT_MONSTER_GROUP_NOT_MATCH_DROP"), n,
                      mgr->GetMonsterGroupSize());
        MsgBox("DebugError", 21, text, nullptr, 0, nullptr);
        CFightMgr::FightTrace("%s\n", text);
    }
    if (reload) {
        m_curGroup = mgr->GetMonsterGroupIndex();
        mgr->SetMonsterGroupIndex(m_curGroup);
        UpdateMonsterGroup();
        return 0;
    }
    mgr->ClearFightResult();
    // A negative group is the sign for nextMonsterGroup to choose the starting group and not to
    // step on to the next.
    m_curGroup = -1;
    return nextMonsterGroup();
}

void HeroFrame::createMonsterGroup(int group) {
    MonsterLib* lib = GameSingleton::shareGameSingleton()->getMonsterLib();
    MonsterGroup* object = MonsterGroup::create(lib, group);
    // The tree owns one reference for each group object, so the one being replaced is released
    // before its entry is overwritten. The monsters of the group are released in the same way
    // below.
    if (MonsterGroup* old = m_groupTree[group]) old->release();
    m_groupTree[group] = object;
    // Cleared for each group created, so once loadMonsters has run its loop the flag describes the
    // last group. PlayCutscene reads it for the last group's sound.
    m_bossGroup = 0;
    std::vector<Monster*>& monsters = m_monsterTree[group];
    for (Monster* monster : monsters) monster->release();
    monsters.clear();
    const MonsterGroupDB* db = object->getMonsterGroupDB();
    if (!db) return;
    // A single 1 anywhere in boss_site marks all monsters of the group as group boss. This is
    // separate from monster_type 2, which marks one monster as a boss.
    const bool groupBoss = std::find(db->boss_site.begin(), db->boss_site.end(), 1) != db->boss_site.end();
    for (unsigned int i = 0; i < db->monster_ids->count(); ++i) {
        const IntegerObject* id = static_cast<const IntegerObject*>(db->monster_ids->objectAtIndex(i));
        Monster* monster = Monster::create(lib, id ? id->getValue() : 0);
        if (monster->getMonsterDB() && monster->getMonsterDB()->monster_type == 2) m_bossGroup = 1;
        if (groupBoss) monster->SetGroupBossFlag(true);
        monsters.push_back(monster);
    }
}

// Moves the fight on by one group and returns how long the caller has to wait. The new group is
// filled in after the cutscene. When no group is left the result is reported and the wait is 0, as
// it is when the fight is already won.
float HeroFrame::nextMonsterGroup() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightResult().won) return 0;
    m_presenter->RemoveMonsters();
    m_monsters.clear();
    if (m_curGroup < 0) {
        const int start = mgr->GetActMode() == 1 ? CustomizeChallengeMgr::GetInstance()->getSelectGroup() : 0;
        m_curGroup = start;
        mgr->SetMonsterGroupIndex(start);
    } else {
        // Read before the step, because the challenge calls below count from the old index: with
        // index 2 they get group 3 and 2 * 10000 + 10000 = 30000 points.
        const int index = mgr->GetMonsterGroupIndex();
        ++m_curGroup;
        mgr->SetMonsterGroupIndex(index + 1);
        if (mgr->GetActMode() == 1 && m_chessBoard) {
            CustomizeChallengeMgr::GetInstance()->compare(index + 1, false);
            CustomizeChallengeMgr::GetInstance()->pointsAccumulated(index * 10000 + 10000);
        }
    }
    const bool left = m_curGroup < static_cast<int>(m_groupTree.size());
    CFightMgr::FightTrace("怪物组状态更新到:%d/%d 获胜标识 %d 怪物组节点:%d\n", mgr->GetMonsterGroupIndex(),
                          mgr->GetMonsterGroupSize(), mgr->GetFightResult().won, left ? m_curGroup : -1);
    if (!left) {
        // The drop counters are brought up to date before the result is reported; act mode 2
        // leaves them alone.
        if (mgr->GetActMode() != 2) UpdateMonsterDrop();
        mgr->ReportFightResult(0);
        return 0;
    }
    // m_curGroup is a position in the tree's order and not a key, so the entry is reached by
    // stepping from the beginning. UpdateMonsterGroup finds its group the same way.
    const MonsterGroup* object = std::next(m_groupTree.begin(), m_curGroup)->second;
    if (object && object->getMonsterGroupDB()) m_presenter->PlayMusic(object->getMonsterGroupDB()->music_res);
    const float d = PlayCutscene();
    runLater(d, [this] { UpdateMonsterGroup(); });
    return d;
}

// Turns the current group's monsters into display entries and hands them to the manager and the
// presenter. A group position outside the tree changes nothing, which covers the time before the
// first group is chosen.
void HeroFrame::UpdateMonsterGroup() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int count = static_cast<int>(m_groupTree.size());
    if (m_curGroup < 0 || m_curGroup >= count) return;
    auto groupAt = std::next(m_groupTree.begin(), m_curGroup);
    const std::vector<Monster*>& monsters = m_monsterTree[groupAt->first];
    CFightMgr::FightTrace("开始更新当前组%d个怪物 怪物组节点数:%d 当前节点 %d 下一节点 %d\n",
                          static_cast<int>(monsters.size()), count, m_curGroup,
                          m_curGroup + 1 < count ? m_curGroup + 1 : -1);
    m_monsters.clear();
    int unit = 0;
    for (const Monster* monster : monsters) {
        FIGHT_MONSTER_INFO info;
        // Units count from 1, in the order the monsters stand in the group.
        info.unit = ++unit;
        info.row = monster->getMonsterDB();
        info.boss = info.row && info.row->monster_type == 2 ? 1 : 0;
        info.groupBoss = monster->IsGroupBoss() ? 1 : 0;
        m_monsters.push_back(info);
    }
    // Must be set before UpdateMonsterInfoImm below, since UpdateMonsterHp returns at once without
    // a current group. The monster tip also reads the base armour from it.
    m_curGroupObject = groupAt->second;
    mgr->OnUpdateMonsterGroup(m_curGroupObject->getMonsterGroupDB());
    // The second argument tells whether this is the last group: with three groups it is true at
    // position 2, where 2 + 1 >= 3.
    m_presenter->UpdateMonsterGroup(m_monsters, m_curGroup + 1 >= count);
    UpdateSceneInfo();
    UpdateMonsterInfoImm();
}

// In mode 1 the hp is taken from the queue when the delay has passed. In the other modes it is
// taken at the call and the presenter gets the delay. Both answer with the delay plus one second.
float HeroFrame::UpdateEnemyInfo(float delay) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightMode() == 1) {
        UpdateMonsterInfo(delay);
        return delay + 1.0f;
    }
    const float hp = takeEnemyHp();
    m_shownEnemyHp = hp;
    m_presenter->UpdateEnemyInfo(delay, hp, mgr->GetStatusValue(1, 6, 0), 0);
    return delay + 1.0f;
}

// Hp values queued for display are used up in order, one for each call. Once the queue is empty
// the fight's current value is shown, so the display ends on the real hp.
float HeroFrame::takeEnemyHp() {
    if (m_enemyHpQueue.empty()) return CFightMgr::GetInstance()->GetValue(1, 1, 1, 0);
    const float hp = m_enemyHpQueue.front();
    m_enemyHpQueue.pop_front();
    return hp;
}

void HeroFrame::UpdateMonsterInfo(float delay) {
    runLater(delay, [this] { UpdateMonsterInfoImm(); });
}

void HeroFrame::UpdateMonsterInfoImm(float delay) {
    if (CFightMgr::GetInstance()->GetFightMode() != 1) return;
    UpdateMonsterDrop();
    UpdateMonsterHp(delay);
    m_presenter->UpdateMonsterInfo();
}

// Moves the shown enemy hp on by one step and returns when the next effect may start: 0.3 s later
// if something changed, otherwise the delay it was given.
float HeroFrame::UpdateMonsterHp(float delay) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (!m_curGroupObject) return delay;
    // Taken before the check for a zero maximum, so a queued value is used up even when there is
    // nothing to draw.
    const float hp = takeEnemyHp();
    const int max = ClampCast<int>(mgr->GetStatusValue(1, 6, 0));
    if (max == 0) return delay;
    // A queued hit sets the number shown, whatever the hp did: a hit of 120 shows -120 even if the
    // hp fell by less. Without one the number is the difference, so 500 shown and 430 taken gives
    // -70.
    const bool hit = !m_hitQueue.empty();
    float change;
    if (hit) {
        change = -m_hitQueue.front();
        m_hitQueue.pop_front();
    } else {
        change = hp - m_shownEnemyHp;
    }
    if (std::fabs(change) < 0.001f) return delay;
    // A change that rounds to 0, or one that starts from a shown hp of 0 such as a fresh group,
    // moves the hp without a number. A queued hit gets its number in either case.
    const bool shown = (MyRound(change) != 0 && MyRound(m_shownEnemyHp) != 0) || hit;
    if (shown) FocusEnemyHp(false, 0.8f);
    m_shownEnemyHp = hp;
    m_presenter->UpdateEnemyInfo(delay, hp, static_cast<float>(max), shown ? change : 0.0f);
    return delay + 0.3f;
}

void HeroFrame::FocusEnemyHp(bool focus, float delay) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    if (mgr->GetFightMode() != 1 || mgr->GetActMode() == 2) return;
    m_presenter->FocusEnemyHp(focus, delay);
}

// Locks the board, then chains three steps: the death effect after the delay, the reward drop one
// second later, the new round one second after that. The returned delay + 2.0 matches the start of
// the new round, so the times have to be changed together.
float HeroFrame::PlayEnemyDeadAction(float delay) {
    m_presenter->SetBoardMask(true);
    if (m_chessBoard) m_chessBoard->setState(kGameSettling);
    std::vector<int> sizes;
    for (size_t i = 0; i < m_monsters.size(); ++i) {
        // One size for each monster, between 10 and 50 around a middle of 30. The visual generator
        // is used so that the fight's own random sequence stays untouched.
        const float r = engine::visualRandomUnit();
        sizes.push_back(ClampCast<int>(30.0f + 20.0f * (2.0f * r - 1.0f)));
    }
    m_presenter->PlayEnemyDeadAction(delay, sizes);
    runLater(delay + 1.0f, [this] {
        PlayRewardDropEffect();
        runLater(1.0f, [this] { startNewRoundGame(); });
    });
    return delay + 2.0f;
}

// ---- reward drops ----

void HeroFrame::UpdateMonsterDrop() {
    const FIGHT_RESULT& result = CFightMgr::GetInstance()->GetFightResult();
    m_presenter->UpdateMonsterDrop(result.gold, static_cast<int>(result.cards.size()), result.soul);
    UpdateAssessInfo();
}

// Shares the activity reward out over board cells, then plays the drop. The parts come from
// GetRewardSep, and a cell's status is later turned into steps by DisplayEliminateFly when the
// piece is cleared.
void HeroFrame::PlayRewardDropEffect() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const bool card = mgr->GetMonsterDrop(mgr->GetMonsterGroupIndex()).card != 0;
    std::vector<REWARD_DROP> drops;
    const int n = mgr->GetFightResult().activityReward;
    if (n > 0 && m_chessBoard) {
        const std::vector<int> parts = GetRewardSep(n);
        // The cells are shuffled on the fight's generator: the drop places
        // statuses, so it is part of the fight.
        std::vector<int> keys = m_chessBoard->GetChessKeySet();
        // Each key swaps with one at or before its own place, which takes one lrand48 draw for
        // every key but the first. Another number of draws would shift all later random results of
        // the fight.
        for (size_t i = 1; i < keys.size(); ++i) std::swap(keys[i], keys[lrand48() % static_cast<long>(i + 1)]);
        const int columns = m_chessBoard->getColumns();
        // A key is row * columns + column: with 6 columns, key 17 is column 5, row 2.
        auto pieceAt = [this, columns](int key) { return m_chessBoard->getChess(key % columns, key / columns); };
        // Cells free of a reward first, each side in its shuffled order.
        std::stable_partition(keys.begin(), keys.end(), [&pieceAt](int key) {
            const Chess* piece = pieceAt(key);
            return piece && !piece->TestStatus(kChessActReward);
        });
        // Parts beyond the number of cells are dropped: 3, 2, 1, 1 on three cells leaves 3, 2, 1.
        keys.resize(std::min(keys.size(), parts.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            Chess* piece = pieceAt(keys[i]);
            if (!piece) break;
            const int value = parts[i];
            if (value == 0) continue;
            CustomizeChallengeMgr::GetInstance()->addActMove(value);
            REWARD_DROP drop;
            drop.cell = keys[i];
            drop.value = value;
            if (!piece->TestStatus(kChessActReward)) {
                piece->AddStatus(kChessActReward, value);
                drop.placed = true;
            }
            drops.push_back(drop);
        }
    }
    if (card) m_presenter->PlaySound("SOUND_FIGHT_GET_CARD");
    m_presenter->PlayRewardDropEffect(card, drops);
}

// ---- settlement effects ----

void HeroFrame::AddFirstScrEffect() {
    CFightMgr* mgr = CFightMgr::GetInstance();
    const int percent = firstScreenPercent();
    m_presenter->AddFirstScrEffect(percent);
    // Tested on the raw share: 0.296 is shown as 30 percent, which would be tier 1, but it ends
    // here without a sound or a statistic.
    if (mgr->GetPredictInfo().firstScreenShare < 0.3) return;
    static const char* const kSounds[5] = {nullptr, "SOUND_GOOD", "SOUND_GREAT", "SOUND_WONDERFUL", "SOUND_ALLCLEAR"};
    const int tier = firstScreenTier(percent);
    if (tier == 0) return;
    m_presenter->PlaySound(kSounds[tier]);
    // Tiers 1 to 4 are counted under the statistics 5 to 8.
    mgr->StatisticsAdd(tier + 4, 1);
}

void HeroFrame::AddComboEffect(int combo) {
    m_presenter->AddComboEffect(combo);
    // Sounds are numbered up to 10, so a combo of 14 plays number 10 while the presenter still
    // gets the full 14.
    const std::string sound = "SOUND_CHESSBOARD_COMBO_" + std::to_string(std::min(combo, 10));
    m_presenter->PlaySound(sound.c_str());
}

// Plans the strikes one after another and returns the time after the last. While the board
// settles, each slot with an active skill strikes; otherwise slot 1 strikes once. Skipped slots
// take no time: three strikes from 0 at tier 2 fall at 0, 0.5 and 1.0, and 1.5 is returned.
float HeroFrame::AddBladeEffect(float startDelay) {
    float t = startDelay;
    const int tier = firstScreenTier(firstScreenPercent());
    const bool settling = m_chessBoard && m_chessBoard->isSettling();
    std::vector<BLADE_STRIKE> strikes;
    // The hp background shakes where the hp after a hit moved.
    std::deque<float> hpAfter = m_enemyHpQueue;
    // No real hp is near this value, so the first hit counts as a change. Hp values of 400, 400,
    // 250 shake on the first and the third strike.
    float lastHp = std::numeric_limits<float>::max();
    const int last = settling ? 4 : 1;
    for (int slot = 1; slot <= last; ++slot) {
        FIGHT_HERO_INFO& hero = m_heroes[slot];
        if (settling && !hero.hasActiveSkill) continue;
        hero.attackKind = 0;
        BLADE_STRIKE strike;
        strike.slot = slot;
        strike.delay = t;
        // Offsets are only seen: they come from the visual generator.
        strike.offsetX = static_cast<int>(engine::visualRandom()() % 61) - 30;
        strike.offsetY = static_cast<int>(engine::visualRandom()() % 61) - 30;
        if (settling) {
            // The capture refers to the slot in m_heroes and not to a local copy, so it still
            // holds when the wait ends after this method has returned.
            runLater(t, [&hero] { hero.ProcessAttack(); });
            strike.strike = hero.hero ? hero.hero->heroDB.element_type : 0;
        } else {
            m_presenter->PlaySound("SOUND_STAFF_HIT");
            strike.strike = 1;
        }
        if (!m_monsters.empty()) hero.attackKind = strike.strike;
        if (!settling) {
            strike.shakeHpBg = true;
        } else if (!hpAfter.empty()) {
            const float next = hpAfter.front();
            hpAfter.pop_front();
            if (std::fabs(next - lastHp) > 0.001f) {
                strike.shakeHpBg = true;
                lastHp = next;
            }
        }
        strikes.push_back(strike);
        UpdateEnemyInfo(t);
        t += tier == 1 ? 0.33f : 0.5f;
    }
    m_presenter->AddBladeEffect(tier, settling, strikes);
    return t;
}

// Passes the cleared pieces on for display and collects what they carried. A reward leaves the
// challenge's count at once but reaches the board half a second later; a bomb is kept in
// m_flyBombs for later use.
void HeroFrame::DisplayEliminateFly(const ELIMINATE_INFO& info) {
    m_presenter->DisplayEliminateFly(info);
    for (const CHESS_STATUS_INFO& status : info.statuses) {
        if (status.status == kChessActReward) {
            CustomizeChallengeMgr::GetInstance()->delActMove(status.value);
            // Copied for the delayed call, since info belongs to the caller and may be gone when
            // it runs.
            const int value = status.value;
            runLater(0.5f, [this, value] {
                if (m_chessBoard) m_chessBoard->AddMovingSteps(value);
                m_presenter->PlayActPointIncEffect(value);
            });
        } else if (status.status == kChessBomb) {
            FLY_BOMB_INFO bomb;
            bomb.value = status.value;
            bomb.node = m_presenter->FlyBombNode(status.position);
            // The list holds its own reference so that the node outlives its parent. It has to be
            // given back when the entry leaves the list.
            if (bomb.node) bomb.node->retain();
            m_flyBombs.push_back(bomb);
        }
    }
}

void HeroFrame::AddShieldEffect() { m_presenter->AddShieldEffect(); }

float HeroFrame::PlayCutscene() {
    // Both last 1.0 s, the stage counter's 0.24 + 0.08 + 0.04 + 0.44 + 0.2 s.
    CFightMgr* mgr = CFightMgr::GetInstance();
    // Of three groups, indexes 0 and 1 get the plain scene. Index 2 is the last and gets the other
    // one with a sound, chosen by the boss flag from createMonsterGroup.
    if (mgr->GetMonsterGroupIndex() + 1 < mgr->GetMonsterGroupSize()) {
        m_presenter->PlayCutscene(0);
    } else {
        m_presenter->PlayCutscene(1);
        m_presenter->PlaySound(m_bossGroup ? "SOUND_FIGHT_BOSS_APP" : "SOUND_NORMAL_BOSS_APP");
    }
    return 1.0f;
}

void HeroFrame::AddSceneEffect() {
    const std::string scene = CFightMgr::GetInstance()->GetSceneBG();
    const std::string list = CIniMgr::GetInstance()->GetValue("ini/info.ini", "FightSceneOrnament", scene.c_str(), "");
    std::vector<std::string> entries;
    size_t start = 0;
    // Splits at each bar and keeps empty pieces, so "a||b" gives three entries and an empty text
    // gives one. The list therefore has at least one entry and the modulo below never divides by
    // zero.
    for (;;) {
        const size_t bar = list.find('|', start);
        entries.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const size_t pick = engine::visualRandom()() % entries.size();
    m_presenter->AddSceneEffect(entries[pick]);
}

}  // namespace kelvo
