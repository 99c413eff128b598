/*
 * Checks what the fight manager holds once the two sides, the drops and the texts of a fight are
 * loaded. The own side goes from stored cards through LoadMyTeamHeroes, which builds the line-up,
 * to LoadFightInfoWithHeroes, which adds it up, so those two calls must come in that order. The
 * enemy side comes from a monster group's row, and a gate's drops turn into a result that grows
 * with the group index. Numbers are read back with plain(side, value, unit), where side 0 is the
 * own team, unit 0 the whole side and units from 1 the slots. Managers outside the fight answer
 * through stubs, whose journal records the calls.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/fight/FightMgrFlowSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/net/NetJson.h"
#include "Classes/shell/ShellTestSupport.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"
#include "net/data/MonsterLib.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/GatePointConfig.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using fighttest::FlowFixture;
using Lines = std::vector<std::string>;
using netjson::parse;

class FightLoad : public FlowFixture {};

TEST_F(FightLoad, OwnSideFromTheLineUp) {
    struct Card {
        int id, slot;
        double hp, armor;
        int act;
    };
    struct Case {
        const char* name;
        std::vector<Card> cards;
        int actMode, actPlus;
        float maxHp, armour, act;
        int face, passive, passiveLevel;
    };
    // Totals add the cards in slots 1 to 4: the first case gives 100 + 120 + 80 = 300 blood and 5
    // + 6 + 7 = 18 armour. The face is that of the lowest filled slot, whatever the order of the
    // cards, but the passive skill comes from slot 1 alone and is 0 when that is empty. The
    // endless trial adds the selected action: 2 + 2 + 2 + 65 = 71. Slots 0 and 5 count for
    // nothing.
    const Case cases[] = {
        {"slots 1, 3, 4", {{1, 1, 100, 5, 2}, {3, 3, 120, 6, 2}, {4, 4, 80, 7, 3}}, 0, 0, 300, 18, 7, 101, 3001, 1},
        {"slot 1 empty", {{3, 3, 120, 6, 2}, {2, 2, 50, 1, 1}}, 0, 0, 170, 7, 3, 102, 0, 0},
        {"endless trial", {{1, 1, 10, 0, 2}, {2, 2, 10, 0, 2}, {3, 3, 10, 0, 2}}, 1, 65, 30, 0, 71, 101, 3001, 1},
        {"no slot, slot 5", {{1, 0, 10, 1, 1}, {2, 5, 10, 1, 1}}, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kelvo::HeroStorageLib& cards = storage();
        cards.heroTree->clear();
        stubs::setAnswer("CustomizeChallengeMgr::getSelectAction", static_cast<long long>(c.actPlus));
        kelvo::GameSingleton::shareGameSingleton()->SetUserId(777);
        for (const Card& card : c.cards) {
            kelvo::BagDB* bag = kelvo::BagDB::create();
            bag->id = card.id;
            // Numbers derived from the card's id let a result name its card: card 1 gives face
            // 101, passive skill 3001 at level 1 and attack 10.
            bag->hero_id = 100 + card.id;
            bag->slot_id = card.slot;
            bag->hp = card.hp;
            bag->armor = card.armor;
            bag->act = card.act;
            bag->damage = 10 * card.id;
            bag->heroDB.leader_skill_id = 3000 + card.id;
            bag->leader_skill_level = card.id;
            cards.setHeroInStorage(std::to_string(card.id).c_str(), bag);
        }
        mgr->SetActMode(c.actMode);
        mgr->LoadMyTeamHeroes();
        // No card has an attack of -1, so a unit that still shows it was not written by the load.
        for (int unit = 0; unit < kelvo::kFightUnits; ++unit) fighttest::setFightValue(0, 7, 1, unit, -1);
        mgr->LoadFightInfoWithHeroes(0, false);
        // Value 6 is the maximum blood and value 1 the blood now; a fresh side starts full, and
        // value 15 starts at the same total.
        EXPECT_FLOAT_EQ(c.maxHp, plain(0, 6, 0)) << c.name;
        EXPECT_FLOAT_EQ(c.maxHp, plain(0, 1, 0)) << c.name;
        EXPECT_FLOAT_EQ(c.maxHp, plain(0, 15, 0)) << c.name;
        EXPECT_FLOAT_EQ(c.armour, plain(0, 3, 0)) << c.name;
        EXPECT_FLOAT_EQ(c.act, plain(0, 12, 0)) << c.name;
        const kelvo::FIGHT_INFO& own = mgr->GetFightInfo(0);
        EXPECT_EQ(c.face, own.faceId) << c.name;
        EXPECT_EQ(c.passive, own.passiveSkillId) << c.name;
        EXPECT_EQ(c.passiveLevel, own.passiveSkillLevel) << c.name;
        EXPECT_EQ(777, own.roleId) << c.name;
        // A loaded slot gets the card's attack; an empty slot keeps its value.
        for (const Card& card : c.cards)
            if (card.slot >= 1 && card.slot <= 4) {
                EXPECT_FLOAT_EQ(10.0f * card.id, plain(0, 7, card.slot)) << c.name;
            }
        if (std::string(c.name) == "slot 1 empty") {
            EXPECT_FLOAT_EQ(-1, plain(0, 7, 1));
        }
        mgr->SetActMode(0);
        // A card with slot 0 is in storage but must not get into the line-up.
        for (const kelvo::BagDB* card : mgr->GetMyTeamHeroes()) EXPECT_GE(card->slot_id, 1) << c.name;
        // The own side is blanked so that a face or passive skill of this case cannot pass for a
        // result of the next one.
        mgr->GetFightInfo(0) = kelvo::FIGHT_INFO();
        engine::AutoreleasePool::current().drain();
    }
    // The line-up is in slot order.
    storage().heroTree->clear();
    // Slot 4 is stored before slot 2, so slot 2 at the front shows that the line-up was sorted.
    addCard(7, 4, 1, 1, 1);
    addCard(8, 2, 1, 1, 1);
    mgr->LoadMyTeamHeroes();
    ASSERT_EQ(2u, mgr->GetMyTeamHeroes().size());
    EXPECT_EQ(2, mgr->GetMyTeamHeroes()[0]->slot_id);
}

TEST_F(FightLoad, MaximumEnergyFromTheActiveSkillsCost) {
    ASSERT_TRUE(formulatest::loadGameScript());
    kelvo::skillConfig row;
    row.skill_id = 5001;
    // The row's cost is the id of a formula, not an amount; the energy needed is that formula's
    // result for the skill's level.
    row.skill_cost = 640205;
    skills().addSkillTable(kelvo::skillTree::skillKey(5001).c_str(), &row);
    kelvo::BagDB* withRow = addCard(1, 1, 100, 0, 1);
    withRow->heroDB.active_skill_id = 5001;
    withRow->active_skill_level = 3;
    kelvo::BagDB* without = addCard(2, 2, 100, 0, 1);
    // 5999 gets no row in the skill table, so no cost can be worked out for slot 2.
    without->heroDB.active_skill_id = 5999;
    mgr->LoadMyTeamHeroes();
    const float cost = kelvo::get_hero_formula_result_JS(640205, 3);
    // With a cost of 0, filled and unfilled energy would look the same in the loop below.
    ASSERT_GT(cost, 0);
    for (bool fill : {false, true}) {
        // Slot 2 starts with an old maximum of 9. Without a skill row the load leaves it there,
        // yet the current energy is 0 even when a full start is asked for.
        fighttest::setFightValue(0, 8, 1, 2, 9);
        mgr->LoadFightInfoWithHeroes(0, fill);
        EXPECT_FLOAT_EQ(cost, plain(0, 8, 1)) << fill;
        EXPECT_FLOAT_EQ(fill ? cost : 0, plain(0, 2, 1)) << fill;
        EXPECT_FLOAT_EQ(9, plain(0, 8, 2)) << "no skill row: the maximum stays";
        EXPECT_FLOAT_EQ(0, plain(0, 2, 2));
    }
}

TEST_F(FightLoad, EnemySideFromTheGroup) {
    kelvo::MonsterGroupDB group;
    group.monster_hp = 400000;
    group.monster_armor = 35;
    kelvo::MonsterDB first, third;
    first.monster_atk = 120;
    // The rows count rounds from 1 and the fight counts down to 0, so one is taken off: attack
    // round 1 is stored as 0 in value 13, skill round 4 as 3 in value 14.
    first.start_round_of_atk = 1;
    first.start_round_of_skill = 4;
    third.monster_atk = 90;
    third.start_round_of_atk = 3;
    third.start_round_of_skill = 1;
    fighttest::setFightValue(1, 7, 1, 2, 55);
    // An entry's place in the list decides its unit: the null passes over unit 2, and the next
    // monster still goes to unit 3.
    mgr->LoadFightInfoWithMonsterGroup(1, &group, {&first, nullptr, &third});
    EXPECT_FLOAT_EQ(400000, plain(1, 6, 0));
    EXPECT_FLOAT_EQ(400000, plain(1, 1, 0));
    EXPECT_FLOAT_EQ(35, plain(1, 3, 0));
    EXPECT_EQ((std::vector<float>{0, 3, 120}), (std::vector<float>{plain(1, 13, 1), plain(1, 14, 1), plain(1, 7, 1)}));
    EXPECT_EQ((std::vector<float>{2, 0, 90}), (std::vector<float>{plain(1, 13, 3), plain(1, 14, 3), plain(1, 7, 3)}));
    EXPECT_FLOAT_EQ(55, plain(1, 7, 2)) << "an entry without a row keeps its unit";
    // The world boss: the bar shows the boss's blood now of its whole blood.
    mgr->SetActMode(2);
    stubs::setAnswer("WorldBossMgr::max_blood", 1000000LL);
    // In act mode 2 the maximum comes from the world boss manager, while the current blood is
    // still the group's own 400000.
    mgr->LoadFightInfoWithMonsterGroup(1, &group, {});
    EXPECT_FLOAT_EQ(1000000, plain(1, 6, 0));
    EXPECT_FLOAT_EQ(400000, plain(1, 1, 0));
    mgr->OnUpdateMonsterGroup(&group);
    // Updating the group in this mode also tells the world boss manager with how much blood the
    // fight begins.
    EXPECT_TRUE(stubs::journalHas("WorldBossMgr::OnBossFightBegin 400000"));
    // Loading the gate's monsters forgets the enemy and the won flag.
    mgr->GetFightResult().won = 1;
    events.lines.clear();
    // The events are cleared just before, so the one line expected below belongs to this call.
    mgr->ClearFightResult();
    EXPECT_EQ(0, mgr->GetFightResult().won);
    EXPECT_FLOAT_EQ(0, plain(1, 1, 0));
    EXPECT_EQ((Lines{"9 1"}), events.lines);
}

TEST_F(FightLoad, DropsOfAThreeGroupGate) {
    // Only the length of the list matters here. It sets the number of groups, and with it the
    // index at which the gate counts as won.
    mgr->OnReceivePassInfo(parse(R"({"monster_list":[{},{},{}]})"));
    EXPECT_EQ(3, mgr->GetMonsterGroupSize());
    const Json::Value drops = parse(R"({
        "monster_group":[{"card":11,"gold":100,"soul":5,"act_reward":1,"material":301},
                         {"card":0,"gold":200,"soul":6,"act_reward":2,"material":0},
                         {"card":13,"gold":300,"soul":7,"act_reward":3,"material":303}],
        "exp":40,"star":3,"material_drop":[{"material_id":401,"num":2}],
        "pass_reward":[{"type":4,"id":9,"num":1}]})");
    mgr->SetMonsterDrop(drops);
    EXPECT_EQ(-1, mgr->GetFightResultType());
    EXPECT_EQ((Lines{"0 0", "24 0"}), events.lines);
    EXPECT_EQ(1u, mgr->GetFirstPassReward().size());
    struct Case {
        int group;
        std::vector<int> cards;
        std::vector<std::pair<int, int>> materials;
        int gold, soul, exp, star, activity;
        bool won;
    };
    // The index is the number of groups beaten, and their gold and soul add up: 100, then 100 +
    // 200 = 300, then 600. A card or material id of 0 means no drop. Experience, stars and the
    // gate's own material_drop join only after the last group. The activity reward is not a sum
    // but that of the group now faced, so it is 0 when none is left.
    const Case cases[] = {
        {0, {}, {}, 0, 0, 0, 0, 1, false},
        {1, {11}, {{301, 1}}, 100, 5, 0, 0, 2, false},
        {2, {11}, {{301, 1}}, 300, 11, 0, 0, 3, false},
        {3, {11, 13}, {{301, 1}, {303, 1}, {401, 2}}, 600, 18, 40, 3, 0, true},
    };
    for (const Case& c : cases) {
        mgr->SetMonsterGroupIndex(c.group);
        const kelvo::FIGHT_RESULT& r = mgr->GetFightResult();
        std::vector<std::pair<int, int>> materials;
        for (const kelvo::ID_AMOUNT& m : r.materials) materials.emplace_back(m.id, m.amount);
        EXPECT_EQ(c.cards, r.cards) << c.group;
        EXPECT_EQ(c.materials, materials) << c.group;
        EXPECT_EQ((std::vector<int>{c.gold, c.soul, c.exp, c.star, c.activity}),
                  (std::vector<int>{r.gold, r.soul, r.exp, r.star, r.activityReward}))
            << c.group;
        EXPECT_EQ(c.won, r.won != 0) << c.group;
    }
    // The trace counts groups from 1, so the step from index 2 to index 3 reads 3->4, with the
    // number of groups behind it.
    EXPECT_EQ("尝试更新怪物组 3->4/3\n", traces.back());
    // An index beyond the gate's groups gives a blank drop. Indexes start at 0, so 1 is the second
    // group with its 200 gold.
    EXPECT_EQ(0, mgr->GetMonsterDrop(7).gold);
    EXPECT_EQ(200, mgr->GetMonsterDrop(1).gold);
    // An empty drop object is itself the first-pass reward.
    mgr->SetMonsterDrop(parse("{}"));
    EXPECT_TRUE(mgr->GetFirstPassReward().isObject());
    // The new object replaces the old drops as a whole: the first group no longer has its 100
    // gold.
    EXPECT_EQ(0, mgr->GetMonsterDrop(0).gold);
    mgr->SetMonsterGroupIndex(0);
}

// Gives the flow tests a string file of their own, so that titles and descriptions can be compared
// word for word.
class FightLoadTexts : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // A string table loaded earlier would hide the file written below; after the release the
        // next use has to read it afresh.
        kelvo::CStringMgr::Release();
        shelltest::putFile(folders.resources(), "ini/strRes.ini",
                           "header\n"
                           "STR_SCENE_SHIELD_NAME=shield\n"
                           "STR_SCENE_SHIELD_DESC_COMBO=combo %d\n"
                           "STR_SCENE_SHIELD_DESC_FS=first %d%%\n"
                           "STR_SCENE_BOMB_NAME=bomb\n"
                           "STR_SCENE_BOMB_DESC=bomb %d\n"
                           "STR_SCENE_SEAL_NAME=seal\n"
                           "STR_SCENE_SEAL_DESC=seal every %d\n"
                           "STR_SCENE_TRANS_NAME=trans\n"
                           "STR_SCENE_TRANS_DESC=trans every %d %s\n"
                           "STR_STAGE_INFO_FORMAT_NORMAL=%s %d/%d\n"
                           "STR_STAGE_INFO_FORMAT_ENDLESS=%s wave %d\n"
                           "STR_STAGE_INFO_FORMAT_BOSS=%s boss\n");
    }
    void TearDown() override {
        // Releasing again keeps these texts from later tests. The folders are a member, so they
        // still exist at this point and go only after TearDown.
        kelvo::CStringMgr::Release();
        FlowFixture::TearDown();
    }
    testsupport::ScopedFileFolders folders;
};

TEST_F(FightLoadTexts, SceneRules) {
    addSkill(4001, "1:0:0=0:5001:0", 0);  // a bomb
    // A value effect, then a colour change to kind 5 or 2 (the script's
    // formula gives its id).
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    // This formula hands back the id it is given, so the last number of a colour change is
    // directly the kind it leads to.
    ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
        "var skill_formula = { get_result: function(id, x) { return id; } };", "formulas.js"));
    // The bar parts two effects. The value effect in front does not settle the scene's type; the
    // colour change behind it does, with kind 5 giving a seal and kind 2 a trans.
    addSkill(4002, "1:1:0=0:1002:101|1:0:0=0:2001:5", 0);
    addSkill(4004, "1:1:0=0:1002:101|1:0:0=0:2001:2", 0);
    addSkill(4003, "1:0:0=0:3001:0", 0);  // a freeze only
    struct Case {
        int combo, firstScreen, skill;
        int type;
        const char *icon, *name, *description;
    };
    // The combo condition goes before the first-screen one, and both before the skill, so the
    // first two rows are shields although 4001 is a bomb. The first-screen number is a share of
    // the 42 cells: 21 is 50%, and 1 is 2.38%, shown as 2. The bomb's text keeps its %d at this
    // stage.
    const Case cases[] = {
        {3, 21, 4001, 1, "Fight_SceneFlag_Shield", "shield", "combo 3"},
        {0, 21, 4001, 1, "Fight_SceneFlag_Shield", "shield", "first 50%"},
        {0, 1, 0, 1, "Fight_SceneFlag_Shield", "shield", "first 2%"},
        {0, 0, 4001, 2, "Fight_SceneFlag_Bomb", "bomb", "bomb %d"},
        {0, 0, 4002, 3, "Fight_SceneFlag_Seal", "seal", "seal every 4"},
        // A data text whose conversions do not fit comes back as it stands.
        {0, 0, 4004, 4, "Fight_SceneFlag_Trans", "trans", "trans every %d %s"},
        {0, 0, 4003, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        // An update may leave the texts as they are, so each case begins with blank ones and
        // cannot match a leftover.
        mgr->GetSceneInfo() = kelvo::SCENE_INFO();
        kelvo::MonsterGroupDB group;
        group.damage_conditions_of_combo = c.combo;
        group.damage_conditions_of_eliminate = c.firstScreen;
        group.monster_group_skill_id = c.skill;
        // The interval is what fills the number in the seal's text, "seal every 4".
        group.moster_group_skill_interval = 4;
        group.bomb_damage_formula = 77;
        mgr->OnUpdateMonsterGroup(&group);
        const kelvo::SCENE_INFO& scene = mgr->GetSceneInfo();
        EXPECT_EQ(c.type, scene.type) << c.skill;
        EXPECT_EQ(c.icon, scene.icon) << c.skill;
        EXPECT_EQ(c.name, scene.name) << c.skill;
        EXPECT_EQ(c.description, scene.description) << c.skill;
        // The formula id and the interval are taken over whatever the scene's type, even for a
        // shield or for no type at all.
        EXPECT_EQ(77, mgr->GetBombDamageFormulaId());
        EXPECT_EQ(4, mgr->GetGroupSkillInterval());
    }
    // No group skill: type 0 and the texts stay.
    kelvo::MonsterGroupDB none;
    // A name set by hand tells an untouched text from an emptied one, which a blank start could
    // not.
    mgr->GetSceneInfo().name = "kept";
    mgr->OnUpdateMonsterGroup(&none);
    EXPECT_EQ(0, mgr->GetSceneInfo().type);
    EXPECT_EQ("kept", mgr->GetSceneInfo().name);
}

TEST_F(FightLoadTexts, GateTableAndTitles) {
    kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
    gate->pass_id = 1005;
    gate->pass_name = "Forest";
    gate->background_pic = "bg_forest.png";
    gate->energy_cost = 6;
    mgr->AddPassInfo(gate);
    // A null record is passed over, and the gate added just before can still be found below.
    mgr->AddPassInfo(nullptr);
    // Until the footprint names a gate in the table there is no entry, and its name and background
    // come back empty.
    EXPECT_EQ(nullptr, mgr->GetPassInfo());
    EXPECT_EQ("", mgr->GetPassName());
    EXPECT_EQ("", mgr->GetSceneBG());
    mgr->SetGateFootPrint(1005);
    ASSERT_NE(nullptr, mgr->GetPassInfo());
    EXPECT_EQ(6, mgr->GetPassInfo()->energyCost);
    EXPECT_EQ("bg_forest.png", mgr->GetSceneBG());
    // A later record of the id replaces the entry.
    gate->pass_name = "Dark forest";
    mgr->AddPassInfo(gate);
    EXPECT_EQ("Dark forest", mgr->GetPassName());
    // Three groups give the titles below their total.
    mgr->OnReceivePassInfo(parse(R"({"monster_list":[{},{},{}]})"));
    struct Case {
        int act, index;
        const char* title;
    };
    // Titles count from 1, so index 1 reads 2/3, and index 3, past the last group, is held at 3/3.
    // The endless title names only the wave, which stays at 3 for index 4; the boss title has no
    // number.
    for (const Case& c : {Case{0, 1, "Dark forest 2/3"}, Case{0, 2, "Dark forest 3/3"}, Case{0, 3, "Dark forest 3/3"},
                          Case{1, 4, "Dark forest wave 3"}, Case{2, 0, "Dark forest boss"}}) {
        mgr->SetActMode(c.act);
        mgr->SetMonsterGroupIndex(c.index);
        EXPECT_EQ(c.title, mgr->GetPassProgressTitle()) << c.act << " " << c.index;
    }
    // Fight mode 3 has a background of its own, which wins over that of the gate still selected.
    mgr->SetFightMode(3);
    EXPECT_EQ("scene_bg_friendpvp.png", mgr->GetSceneBG());
    // The pass-gift gates.
    mgr->OnGetPassGiftInfo(parse(R"({"a":{"pass_id":2001,"pass_name":"Gift","energy_cost":2}})"));
    // Gift gates are found by their pass_id, not by the key "a" they arrive under, and through the
    // same footprint as the other gates.
    mgr->SetGateFootPrint(2001);
    ASSERT_NE(nullptr, mgr->GetPassInfo());
    EXPECT_EQ("Gift", mgr->GetPassName());
}

}  // namespace
