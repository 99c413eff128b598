/*
 * Tests the monster library that a gate's JSON answer fills with monsters, looked up by id, and
 * monster groups, looked up by their position in the list. A new answer replaces the whole
 * content, while Monster and MonsterGroup wrappers hold on to the entry they were created with.
 * Wrong types and out-of-range numbers have to read as zero or empty without an exception, and
 * placeholder entries can be loaded without an answer.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "net/data/IntegerObject.h"
#include "net/data/MonsterLib.h"

namespace {

Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Unpacks the boxed ids. The array is dereferenced without a check, so a group needs an empty
// array, not a null one, when the answer has no monster_ids.
std::vector<int> ids(const kelvo::MonsterGroupDB* group) {
    std::vector<int> out;
    for (unsigned int i = 0; i < group->monster_ids->count(); ++i)
        out.push_back(static_cast<kelvo::IntegerObject*>(group->monster_ids->objectAtIndex(i))->getValue());
    return out;
}

class MonsterLibTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    kelvo::MonsterLib m_lib;
};

// The data holds the edge cases: id 7 twice, a fractional attack, a health above the signed int
// maximum, a negative health and a site list with a stray letter. The "moster_" spelling is part
// of the keys and has to match the reader.
const char* kGate = R"({
  "monster_table": [
    {"monster_id": 7, "monster_atk": 120, "atk_interval": 2, "monster_skill_id": 30, "skill_interval": 3,
     "start_round_of_atk": 1, "start_round_of_skill": 2, "monster_type": 4, "monster_name": "slime",
     "pic_res": "slime.png"},
    {"monster_id": 7, "monster_name": "second"},
    {"monster_id": 8, "monster_atk": 1.9}
  ],
  "monster_list": [
    {"monster_ids": [7, 8, 7], "monster_hp": 3000000000, "monster_armor": 5, "boss_hp_type": 1,
     "boss_site": "1 3", "music_res": "boss.mp3", "monster_group_skill_id": 9, "bomb_damage_formula": 2,
     "moster_group_skill_start_round": 3, "moster_group_skill_interval": 4, "damage_conditions_of_combo": 5,
     "damage_conditions_of_eliminate": 6},
    {"monster_hp": -5, "boss_site": ""},
    {"boss_site": "2 x 4"}
  ]})";

TEST_F(MonsterLibTest, FillsFromTheGateAnswer) {
    EXPECT_TRUE(m_lib.InitWithData(parse(kGate)));
    const kelvo::MonsterDB* slime = m_lib.getMonster(7);
    ASSERT_NE(nullptr, slime);
    EXPECT_EQ("slime", slime->monster_name) << "an id that comes twice keeps the first";
    EXPECT_FLOAT_EQ(120.0f, slime->monster_atk);
    EXPECT_EQ(4, slime->monster_type);
    EXPECT_EQ("slime.png", slime->pic_res);
    // An attack of 1.9 becomes 1, since the fraction is lost before the value is stored as a
    // float.
    EXPECT_FLOAT_EQ(1.0f, m_lib.getMonster(8)->monster_atk) << "read as an integer";
    EXPECT_EQ(3, m_lib.getMonsterListNum());

    const kelvo::MonsterGroupDB* first = m_lib.getMonsterGroup(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ((std::vector<int>{7, 8, 7}), ids(first));
    // 3000000000 is beyond the signed maximum of 2147483647 but fits an unsigned int, so a signed
    // read would lose this health.
    EXPECT_FLOAT_EQ(3000000000.0f, first->monster_hp) << "read unsigned";
    EXPECT_FLOAT_EQ(5.0f, first->monster_armor);
    EXPECT_EQ((std::vector<int>{1, 3}), first->boss_site);
    EXPECT_EQ("boss.mp3", first->music_res);
    EXPECT_EQ(3, first->moster_group_skill_start_round);
    EXPECT_EQ(4, first->moster_group_skill_interval);
    EXPECT_EQ(6, first->damage_conditions_of_eliminate);

    const struct {
        int number;
        float hp;
        // Group 1 has an empty site text and gets no sites. Group 2 has "2 x 4", where the x is
        // skipped and reading goes on, giving 2 and 4.
        std::vector<int> sites;
    } groups[] = {{1, 0.0f, {}}, {2, 0.0f, {2, 4}}};
    for (const auto& g : groups) {
        const kelvo::MonsterGroupDB* group = m_lib.getMonsterGroup(g.number);
        ASSERT_NE(nullptr, group);
        EXPECT_EQ(g.number, group->group_number);
        EXPECT_FLOAT_EQ(g.hp, group->monster_hp) << "a negative unsigned reads 0";
        EXPECT_EQ(g.sites, group->boss_site);
        EXPECT_TRUE(ids(group).empty());
    }
    // Three groups are numbered 0 to 2, so 3 is the first number past the end and gives null.
    EXPECT_EQ(nullptr, m_lib.getMonsterGroup(3));
    EXPECT_EQ("MonsterLib", m_lib.GetName());
}

TEST_F(MonsterLibTest, ASecondAnswerEmptiesTheLibraryWhileWrappersKeepTheirEntries) {
    m_lib.InitWithData(parse(kGate));
    // The wrappers must be created before the second answer, while id 7 and group 0 can still be
    // found. The test owns what create returns and gives it back with release.
    kelvo::Monster* monster = kelvo::Monster::create(&m_lib, 7);
    kelvo::MonsterGroup* group = kelvo::MonsterGroup::create(&m_lib, 0);
    EXPECT_FALSE(monster->IsGroupBoss());
    monster->SetGroupBossFlag(true);
    EXPECT_TRUE(monster->IsGroupBoss());
    // The new answer has no monster_list at all, and that too empties the group list instead of
    // keeping the old groups.
    m_lib.InitWithData(parse(R"({"monster_table": [{"monster_id": 9}]})"));
    EXPECT_EQ(nullptr, m_lib.getMonster(7));
    EXPECT_EQ(0, m_lib.getMonsterListNum());
    EXPECT_EQ("slime", monster->getMonsterDB()->monster_name);
    EXPECT_EQ((std::vector<int>{7, 8, 7}), ids(group->getMonsterGroupDB()));
    monster->release();
    group->release();

    // An unknown id still gives a wrapper, but one without an entry, so callers need to check
    // getMonsterDB() for null.
    kelvo::Monster* missing = kelvo::Monster::create(&m_lib, 1234);
    EXPECT_EQ(nullptr, missing->getMonsterDB());
    missing->release();
}

TEST_F(MonsterLibTest, PlaceholdersAndHostileAnswers) {
    // Both placeholder loads are needed: one makes monster 0, the other group 0, whose three ids
    // all refer to that monster.
    m_lib.load();
    m_lib.loadGroup();
    ASSERT_NE(nullptr, m_lib.getMonster(0));
    EXPECT_FLOAT_EQ(10.0f, m_lib.getMonster(0)->monster_atk);
    EXPECT_EQ(1, m_lib.getMonster(0)->atk_interval);
    EXPECT_EQ("monster1.png", m_lib.getMonster(0)->pic_res);
    ASSERT_NE(nullptr, m_lib.getMonsterGroup(0));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), ids(m_lib.getMonsterGroup(0)));
    EXPECT_FLOAT_EQ(30.0f, m_lib.getMonsterGroup(0)->monster_hp);
    EXPECT_FLOAT_EQ(1.0f, m_lib.getMonsterGroup(0)->monster_armor);

    const char* hostile[] = {
        R"({"monster_table": "x", "monster_list": {"a": 1}})",
        R"({"monster_table": [null, 3, {"monster_id": {}, "monster_name": []}],
            "monster_list": [null, {"monster_ids": "1", "boss_site": 5, "monster_hp": 1e300}]})",
        "null",
        "[]",
    };
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        // InitWithData returns true even for null or an array, so its result does not show whether
        // there was anything to read.
        EXPECT_NO_THROW(EXPECT_TRUE(m_lib.InitWithData(parse(text))));
    }
    EXPECT_EQ(0, m_lib.getMonsterListNum());
    // Repeated because the later answers emptied the library. The null entry and the malformed one
    // each still become a group, which gives 2, and 1e300 does not fit an unsigned int and reads
    // 0.
    m_lib.InitWithData(parse(hostile[1]));
    EXPECT_EQ(2, m_lib.getMonsterListNum());
    EXPECT_FLOAT_EQ(0.0f, m_lib.getMonsterGroup(1)->monster_hp);
}

}  // namespace
