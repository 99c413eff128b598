// Loading the two sides of a fight, the gate's drops and scene rules, and
// the gate table.
#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"
#include "hero/HeroStorageFrame.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MonsterLib.h"
#include "net/ReplyRead.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "net/data/SupportBag.h"
#include "base/qkAvlTree.h"
#include "shell/text/DataText.h"
#include "shell/GameSingleton.h"
#include "shell/NumberCast.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "world/GatePointConfig.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

constexpr int kBoardCells = 42;  // the 6 x 7 board, before one is attached

// Row 1 of value is the row the loaders in these functions fill. setPlain overwrites a figure,
// while addPlain adds to what is there, so the side must be cleared before the first addPlain.
void setPlain(FIGHT_UNIT_INFO& unit, int attribute, float value) { unit.value[1][attribute] = value; }

void addPlain(FIGHT_UNIT_INFO& unit, int attribute, float value) {
    unit.value[1][attribute] = static_cast<float>(unit.value[1][attribute]) + value;
}

std::string text(const char* key) { return CStringMgr::Singleton()->GetStr(key); }

}  // namespace

// A missing or non-array monster_list counts as zero groups. The library is handed the whole
// reply, not just the list.
void CFightMgr::OnReceivePassInfo(const Json::Value& reply) {
    const Json::Value& list = replyMember(reply, "monster_list");
    m_monsterGroupSize = list.isArray() ? static_cast<int>(list.size()) : 0;
    if (MonsterLib* lib = GameSingleton::shareGameSingleton()->getMonsterLib()) lib->InitWithData(reply);
}

// Builds one drop per monster group, in group order, so that SetMonsterGroupIndex can add up the
// loot of the groups already passed.
void CFightMgr::SetMonsterDrop(const Json::Value& drops) {
    // -1 stands for no report yet; ReportFightResult replaces it with the outcome type, and
    // OnReceiveFightResult reads 0 as a win.
    m_fightResult = -1;
    m_monsterDrops.clear();
    const Json::Value& groups = replyMember(drops, "monster_group");
    const unsigned count = groups.isArray() ? groups.size() : 0;
    for (unsigned i = 0; i < count; ++i) {
        const Json::Value& entry = groups[i];
        MONSTER_DROP drop;
        drop.card = replyInt(entry, "card");
        drop.gold = replyInt(entry, "gold");
        drop.soul = replyInt(entry, "soul");
        drop.activityReward = replyInt(entry, "act_reward");
        // A material id of 0 means none; otherwise the group gives exactly one piece of it.
        if (const int material = replyInt(entry, "material")) drop.materials.emplace_back(material, 1);
        // Exp, star and the extra materials belong to the whole pass, so they hang on the last
        // group. With three groups and exp 30, the totals show exp 0 at indexes 0 to 2 and 30 at
        // index 3.
        if (i + 1 == count) {
            drop.exp = replyInt(drops, "exp");
            drop.star = replyInt(drops, "star");
            const Json::Value& extra = replyMember(drops, "material_drop");
            if (extra.isArray())
                for (const Json::Value& item : extra)
                    drop.materials.emplace_back(replyInt(item, "material_id"), replyInt(item, "num"));
        }
        m_monsterDrops.push_back(drop);
    }
    // The index stays the same, but the running totals must be rebuilt from the new drops. This
    // has to follow the loop, or they would be summed from an unfilled list.
    SetMonsterGroupIndex(m_monsterGroupIndex);
    // An empty drops object is stored as it is; otherwise pass_reward is kept. PopFirstPassReward
    // reads it later and shows something for a non-empty array alone.
    const Json::Value& reward = replyMember(drops, "pass_reward");
    *m_firstPassReward = drops.isObject() && drops.empty() ? drops : reward;
}

// Returns a copy, and a default drop for an index outside the list, so callers need no range check
// of their own.
MONSTER_DROP CFightMgr::GetMonsterDrop(int group) {
    if (group < 0 || group >= static_cast<int>(m_monsterDrops.size())) return MONSTER_DROP();
    return m_monsterDrops[group];
}

// Here group is the number of groups already beaten as well as the index of the current one. The
// loot is summed afresh from the groups before it, so calling twice with the same index does not
// count anything twice. With gold 10, 20 and 30, index 2 gives 30 and index 3 gives 60.
void CFightMgr::SetMonsterGroupIndex(int group) {
    kelvo::FightTrace("尝试更新怪物组 %d->%d/%d\n", m_monsterGroupIndex + 1, group + 1, m_monsterGroupSize);
    m_monsterGroupIndex = group;
    m_fightResultRecord = FIGHT_RESULT();
    const int drops = static_cast<int>(m_monsterDrops.size());
    // The second bound matters because the index may reach the group count, and the drops may not
    // have arrived yet.
    for (int i = 0; i < group && i < drops; ++i) {
        const MONSTER_DROP& drop = m_monsterDrops[i];
        if (drop.card) m_fightResultRecord.cards.push_back(drop.card);
        m_fightResultRecord.materials.insert(m_fightResultRecord.materials.end(), drop.materials.begin(),
                                             drop.materials.end());
        m_fightResultRecord.gold += drop.gold;
        m_fightResultRecord.soul += drop.soul;
        m_fightResultRecord.exp += drop.exp;
        m_fightResultRecord.star += drop.star;
    }
    // An index equal to the group count means that no group is left to fight. ReportFightResult
    // later sets this flag again from the outcome type.
    m_fightResultRecord.won = group == m_monsterGroupSize ? 1 : 0;
    // The activity reward is that of the current group, not a sum, and it is 0 once the index has
    // passed the last drop.
    m_fightResultRecord.activityReward = group >= 0 && group < drops ? m_monsterDrops[group].activityReward : 0;
    // Observers are told last, when the record is complete.
    NotifyObserver(0, 0);
    NotifyObserver(24, 0);
}

// Rebuilds the own line-up from the hero storage plus an optional support card.
// LoadFightInfoWithHeroes works from this list, so a changed line-up has to be loaded here first.
void CFightMgr::LoadMyTeamHeroes() {
    std::vector<BagDB*> lineUp;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (HeroStorageLib* storage = game->getHeroStorageLib()) {
        qk::qkAVLTree* tree = storage->heroTree;
        // The tree is walked by proxy id, and -1 marks the end.
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id)) {
            BagDB* card = static_cast<BagDB*>(tree->getObjectByProxyId(id));
            // Only the four line-up slots have a unit to load into.
            if (card && card->slot_id >= 1 && card->slot_id < kFightUnits) lineUp.push_back(card);
        }
    }
    // The support card joins without the slot check above; LoadFightInfoWithHeroes tests each slot
    // again before using it as an index.
    if (SupportBag* support = game->getSupportBag())
        if (BagDB* card = support->CreateFightBagDB()) lineUp.push_back(card);
    HeroStorageFrame::SortBag(lineUp, 1);
    // The list holds one reference to each of its cards. New cards are retained before the old
    // ones are released, because a card in both lists could otherwise lose its last reference in
    // between.
    for (BagDB* card : lineUp) card->retain();
    for (BagDB* card : m_myTeamHeroes) card->release();
    m_myTeamHeroes = lineUp;
}

// Fills one side from m_myTeamHeroes. Unit 0 carries the totals of the whole side and the other
// units carry one slot each, so slot_id serves directly as the unit index. The side is cleared
// first, which makes the call repeatable, as Rebirth needs.
void CFightMgr::LoadFightInfoWithHeroes(int side, bool fillEnergy) {
    if (side != 0 && side != 1) return;
    FIGHT_INFO& info = m_fightInfo[side];
    info.roleId = GameSingleton::shareGameSingleton()->GetUserId();
    ClearFightInfo(side);
    FIGHT_UNIT_INFO& whole = info.units[0];
    for (const BagDB* card : m_myTeamHeroes) {
        if (!card || card->slot_id < 1 || card->slot_id >= kFightUnits) continue;
        FIGHT_UNIT_INFO& unit = info.units[card->slot_id];
        // Attribute 2 starts at zero and is raised to the attribute 8 figure below when fillEnergy
        // is set and the active skill has a config.
        setPlain(unit, 2, 0.0f);
        setPlain(unit, 4, static_cast<float>(card->hp_recovery));
        setPlain(unit, 5, static_cast<float>(card->energy_recovery));
        setPlain(unit, 7, static_cast<float>(card->damage));
        if (const skillConfig* skill = GetSkillConfig(card->heroDB.active_skill_id)) {
            const float maxEnergy =
                get_hero_formula_result_JS(skill->skill_cost, static_cast<float>(card->active_skill_level));
            setPlain(unit, 8, maxEnergy);
            if (fillEnergy) setPlain(unit, 2, maxEnergy);
        }
        // Hit points, armor and act are pooled over the side: cards with 100 and 250 hp give 350
        // in attribute 6 of unit 0.
        addPlain(whole, 6, static_cast<float>(card->hp));
        addPlain(whole, 3, static_cast<float>(card->armor));
        addPlain(whole, 12, static_cast<float>(card->act));
    }
    // The act bonus is added once for the side, so it stands outside the loop over the cards.
    addPlain(whole, 12, static_cast<float>(GetActPlus()));
    // Must be read after every card has been added. Attribute 6 is the maximum and attribute 1 the
    // current hp, so the side starts at full health.
    const float maxHp = whole.value[1][6];
    setPlain(whole, 1, maxHp);
    setPlain(whole, 15, maxHp);
    // If two cards claim the same slot, the first one in the list stands for it.
    const BagDB* bySlot[kFightUnits] = {};
    for (const BagDB* card : m_myTeamHeroes)
        if (card && card->slot_id >= 1 && card->slot_id < kFightUnits && !bySlot[card->slot_id])
            bySlot[card->slot_id] = card;
    // The face comes from the lowest occupied slot: with slot 1 empty and slot 2 filled, it is the
    // hero of slot 2.
    for (int slot = 1; slot < kFightUnits; ++slot)
        if (bySlot[slot]) {
            info.faceId = bySlot[slot]->hero_id;
            break;
        }
    // The leader skill, unlike the face, comes from slot 1 alone. An empty slot 1 gives skill 0 at
    // level 0.
    info.passiveSkillId = bySlot[1] ? bySlot[1]->heroDB.leader_skill_id : 0;
    info.passiveSkillLevel = bySlot[1] ? bySlot[1]->leader_skill_level : 0;
}

// Fills one side from a monster group. A null group leaves the side cleared, and an invalid side
// changes nothing.
void CFightMgr::LoadFightInfoWithMonsterGroup(int side, const MonsterGroupDB* group,
                                              const std::vector<const MonsterDB*>& monsters) {
    if (side != 0 && side != 1) return;
    ClearFightInfo(side);
    if (!group) return;
    FIGHT_INFO& info = m_fightInfo[side];
    FIGHT_UNIT_INFO& whole = info.units[0];
    setPlain(whole, 3, group->monster_armor);
    // In act mode 2 the boss can enter already wounded, so maximum and current hp have different
    // sources. With max_blood 1000 and monster_hp 400 it starts at 400 of 1000. Otherwise
    // monster_hp serves as both.
    if (m_actMode == 2) {
        setPlain(whole, 6, static_cast<float>(WorldBossMgr::GetInstance()->GetStageInfo().max_blood));
        setPlain(whole, 1, group->monster_hp);
    } else {
        setPlain(whole, 6, group->monster_hp);
        setPlain(whole, 1, group->monster_hp);
    }
    // Monster i goes to unit i + 1 because unit 0 holds the totals. Monsters beyond the last unit
    // are ignored, and a null entry keeps its place empty without shifting the ones behind it.
    for (size_t i = 0; i < monsters.size() && i + 1 < kFightUnits; ++i) {
        const MonsterDB* monster = monsters[i];
        if (!monster) continue;
        FIGHT_UNIT_INFO& unit = info.units[i + 1];
        // Start rounds are stored one lower than configured: round 1 becomes 0 and round 3 becomes
        // 2.
        setPlain(unit, 13, static_cast<float>(monster->start_round_of_atk - 1));
        setPlain(unit, 14, static_cast<float>(monster->start_round_of_skill - 1));
        setPlain(unit, 7, monster->monster_atk);
    }
}

// Takes over the rules of the new group. The conditions and the skill id have to be set before
// UpdateSceneInfo, which derives the scene flag from them.
void CFightMgr::OnUpdateMonsterGroup(const MonsterGroupDB* group) {
    if (!group) return;
    m_groupSkillId = group->monster_group_skill_id;
    m_bombDamageFormulaId = group->bomb_damage_formula;
    m_groupSkillStartRound = group->moster_group_skill_start_round;
    m_groupSkillInterval = group->moster_group_skill_interval;
    m_sceneInfo.minCombo = group->damage_conditions_of_combo;
    m_sceneInfo.minFirstScreen = group->damage_conditions_of_eliminate;
    UpdateSceneInfo();
    // The boss manager gets the hp at the start here and the remaining hp from ReportFightResult
    // at the end.
    if (m_actMode == 2) WorldBossMgr::GetInstance()->OnBossFightBegin(ClampCast<int64_t>(group->monster_hp));
}

// Picks a single scene flag, and the first match wins: the combo condition, then the first-screen
// condition, then the group's skill. With type 0 the icon, name and description keep their former
// content, so type has to be checked before they are used.
void CFightMgr::UpdateSceneInfo() {
    SCENE_INFO& scene = m_sceneInfo;
    auto shield = [&scene]() {
        scene.type = 1;
        scene.icon = "Fight_SceneFlag_Shield";
        scene.name = text("STR_SCENE_SHIELD_NAME");
    };
    if (scene.minCombo != 0) {
        shield();
        scene.description = FormatDataText(text("STR_SCENE_SHIELD_DESC_COMBO").c_str(), scene.minCombo);
        return;
    }
    if (scene.minFirstScreen != 0) {
        shield();
        // Without board dimensions the product is 0, so the default cell count also guards the
        // division below.
        const int cells = m_chessRows * m_chessColumns > 0 ? m_chessRows * m_chessColumns : kBoardCells;
        // The condition is a number of pieces but is shown as a share of the board: 21 pieces on
        // 42 cells read as 50 percent.
        const int percent = MyRound(static_cast<double>(scene.minFirstScreen) / cells * 100.0);
        scene.description = FormatDataText(text("STR_SCENE_SHIELD_DESC_FS").c_str(), percent);
        return;
    }
    if (m_groupSkillId <= 0) {
        scene.type = 0;
        return;
    }
    const std::vector<SKILL_EFFECT_ARG> items =
        FormatSkillEffectStrToArgs(1, 1, m_groupSkillId, m_fightInfo[1].passiveSkillLevel);
    // Effects that do not fit are skipped, and the first fitting one decides the flag. Value type
    // 5 gives the bomb; value type 2 gives seal or trans, depending on the calculated value.
    for (const SKILL_EFFECT_ARG& item : items) {
        if (item.effectKind != 0 || (item.valueType != 5 && item.valueType != 2)) continue;
        if (item.valueType == 5) {
            scene.type = 2;
            scene.icon = "Fight_SceneFlag_Bomb";
            scene.name = text("STR_SCENE_BOMB_NAME");
            scene.description = text("STR_SCENE_BOMB_DESC");
            return;
        }
        const int value = ClampCast<int>(CalcValueBySkill(item, 0.0f, 0));
        const bool seal = value == 5;
        scene.type = seal ? 3 : 4;
        scene.icon = seal ? "Fight_SceneFlag_Seal" : "Fight_SceneFlag_Trans";
        scene.name = text(seal ? "STR_SCENE_SEAL_NAME" : "STR_SCENE_TRANS_NAME");
        scene.description =
            FormatDataText(text(seal ? "STR_SCENE_SEAL_DESC" : "STR_SCENE_TRANS_DESC").c_str(), m_groupSkillInterval);
        return;
    }
    // The skill has no effect that the scene display knows.
    scene.type = 0;
}

// Clears the opposing side and the won flag but leaves the collected loot in the record.
void CFightMgr::ClearFightResult() {
    ClearFightInfo(1);
    m_fightResultRecord.won = 0;
}

// A pass_id that is already known has its three fields overwritten, so repeated replies do not add
// entries.
void CFightMgr::AddPassInfo(const GatePointConfig* config) {
    if (!config) return;
    PASS_INFO& entry = m_passInfo[config->pass_id];
    entry.energyCost = config->energy_cost;
    entry.background = config->background_pic;
    entry.name = config->pass_name;
}

void CFightMgr::OnGetPassGiftInfo(const Json::Value& gates) {
    if (!gates.isObject()) return;
    for (const std::string& name : gates.getMemberNames()) {
        GatePointConfig* config = GatePointConfig::create();
        // Has to run before AddPassInfo, which takes the key from config->pass_id and not from the
        // member name.
        SceneData::LoadPassData(config, gates[name], true);
        AddPassInfo(config);
    }
}

// The pointer leads into m_passInfo and stays owned by it. It is null when the current pass has no
// entry, which the callers here turn into an empty text or a cost of 0.
const PASS_INFO* CFightMgr::GetPassInfo() {
    auto found = m_passInfo.find(m_passId);
    return found == m_passInfo.end() ? nullptr : &found->second;
}

std::string CFightMgr::GetPassName() {
    const PASS_INFO* entry = GetPassInfo();
    return entry ? entry->name : std::string();
}

// Fight mode 3 has a fixed background and needs no gate entry.
std::string CFightMgr::GetSceneBG() {
    if (m_fightMode == 3) return "scene_bg_friendpvp.png";
    const PASS_INFO* entry = GetPassInfo();
    return entry ? entry->background : std::string();
}

// The shown number is one-based and capped at the group count. With 3 groups, index 1 shows 2, and
// index 3, after the last group, still shows 3.
std::string CFightMgr::GetPassProgressTitle() {
    const int groups = m_monsterGroupSize;
    const int current = m_monsterGroupIndex + 1 < groups ? m_monsterGroupIndex + 1 : groups;
    const std::string name = GetPassName();
    // Act mode 1 shows the current group without a total, and act mode 2 shows the name alone.
    if (m_actMode == 1) return FormatDataText(text("STR_STAGE_INFO_FORMAT_ENDLESS").c_str(), name, current);
    if (m_actMode == 2) return FormatDataText(text("STR_STAGE_INFO_FORMAT_BOSS").c_str(), name);
    return FormatDataText(text("STR_STAGE_INFO_FORMAT_NORMAL").c_str(), name, current, groups);
}

}  // namespace kelvo
