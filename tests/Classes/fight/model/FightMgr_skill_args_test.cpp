/*
 * Checks how a skill's effect text becomes effect records and how the fight manager uses them.
 * Tests put rows into the shared skill tree through the fixture, then call the CFightMgr
 * functions, which look the row up again by skill id. The records then decide board effects, buff
 * keys, the fight value written to and whether a post-cast effect is needed. The tree, the manager
 * and the trace sink are shared between tests, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "stubs/StubJournal.h"
#include "shell/GameSingleton.h"
#include "base/qkAvlTree.h"

namespace {

using kelvo::CFightMgr;
using kelvo::SKILL_EFFECT_ARG;

// The context must be the string vector given to SetFightTraceSink, as the cast is unchecked. Each
// message is copied into a string, so the text need not outlive the call.
void collectTrace(const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); }

class SkillArgs : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::GameSingleton::purgeGameSingleton();
        kelvo::SetFightTraceSink(collectTrace, &traces);
    }
    void TearDown() override {
        // Detached first because the sink holds a pointer to the traces member, which is destroyed
        // with the fixture.
        kelvo::SetFightTraceSink(nullptr, nullptr);
        // The manager outlives the test, and a round left above 0 would change the answers of
        // later IsSkillNeedPostCastEffect calls.
        CFightMgr::GetInstance()->GetFightInfo(0).round = 0;
        fighttest::clearFightValues();
    }
    // Tests call this repeatedly with one id and rely on the latest effect text being the one read
    // back.
    void addSkill(int id, const std::string& effect, int type = 0, int group = 0) {
        kelvo::skillConfig row;
        row.skill_id = id;
        row.skill_name = "烈焰";
        row.skill_des = "造成伤害";
        row.skill_effect = effect;
        row.skill_type = type;
        row.skill_group = group;
        tree().addSkillTable(kelvo::skillTree::skillKey(id).c_str(), &row);
    }

    stubs::ScopedJournal journal;
    static kelvo::skillTree& tree() { return *kelvo::GameSingleton::shareGameSingleton()->getSkillTree(); }
    std::vector<std::string> traces;
};

// The record as its seventeen fields in order.
std::vector<int> fieldsOf(const SKILL_EFFECT_ARG& r) {
    // The order must match the expected rows in EffectTextsToRecords, which are compared by
    // position.
    return {r.index,      r.count,      r.skillId,    r.level,     r.casterSide, r.casterUnit,
            r.targetUnit, r.targetSide, r.effectKind, r.buffKind,  r.duration,   r.fifth,
            r.formulaId,  r.skillGroup, r.attribute,  r.valueType, r.timing};
}

TEST_F(SkillArgs, EffectTextsToRecords) {
    struct Case {
        // Items are split at "|" and read as six numbers. The first picks the target: 1 the
        // caster's side, 2 the opposite side, 0 both, giving two records with side 0 first. Other
        // values, such as 3 or 5, give no record and no trace.
        const char* effect;
        // The type decides where the third number goes: "1:1:2=0:1002:101" sets timing to 2 for
        // type 1, but buffKind to 2 for type 0.
        int skillType, casterSide, casterUnit;
        // Attribute is the last two digits of the fifth number and valueType its thousands digit:
        // 52103 gives 3 and 2, and -1007 gives -7 and -1. Count is the total of records made, so
        // dropped items leave no gap in index.
        std::vector<std::vector<int>> records;  // fields in order
        // Empty items between bars are skipped silently and are not counted here. A space before a
        // separator, as in "0 =0", does break an item. 2147483648 is dropped while -2147483648
        // still fits.
        int droppedTraces;
    };
    // Skill 1001, level 3, group 6 in every case.
    const Case cases[] = {
        {"1:1:0=0:1002:101", 0, 0, 2, {{1, 1, 1001, 3, 0, 2, 0, 0, 1, 0, 0, 1002, 101, 6, 2, 1, 0}}, 0},
        {"1:1:0=0:1002:101", 1, 0, 2, {{1, 1, 1001, 3, 0, 2, 0, 0, 1, 0, 0, 1002, 101, 6, 2, 1, 0}}, 0},
        {"1:1:2=0:1002:101", 1, 0, 2, {{1, 1, 1001, 3, 0, 2, 0, 0, 1, 0, 0, 1002, 101, 6, 2, 1, 2}}, 0},
        {"1:1:2=0:1002:101", 0, 1, 3, {{1, 1, 1001, 3, 1, 3, 0, 1, 1, 2, 0, 1002, 101, 6, 2, 1, 0}}, 0},
        {"0:1:1=2:1001:5",
         0,
         1,
         4,
         {{1, 2, 1001, 3, 1, 4, 0, 0, 1, 1, 2, 1001, 5, 6, 1, 1, 0},
          {2, 2, 1001, 3, 1, 4, 0, 1, 1, 1, 2, 1001, 5, 6, 1, 1, 0}},
         0},
        {"2:0:0=0:1201:7|3:1:0=0:1:1", 0, 0, 1, {{1, 1, 1001, 3, 0, 1, 0, 1, 0, 0, 0, 1201, 7, 6, 1, 1, 0}}, 0},
        {"2:0:0=0:1201:7", 0, 1, 1, {{1, 1, 1001, 3, 1, 1, 0, 0, 0, 0, 0, 1201, 7, 6, 1, 1, 0}}, 0},
        {"||1:1:0=0:1001:0||", 0, 0, 1, {{1, 1, 1001, 3, 0, 1, 0, 0, 1, 0, 0, 1001, 0, 6, 1, 1, 0}}, 0},
        {"2:0:0=0:52103:9", 0, 0, 0, {{1, 1, 1001, 3, 0, 0, 0, 1, 0, 0, 0, 52103, 9, 6, 3, 2, 0}}, 0},
        {"1:1:2=3000:-1007:-4", 0, 0, 1, {{1, 1, 1001, 3, 0, 1, 0, 0, 1, 2, 3000, -1007, -4, 6, -7, -1, 0}}, 0},
        // White space before a number is skipped, text after the sixth ignored.
        {" 1: 1:0= 0:1002:+101 tail", 0, 0, 1, {{1, 1, 1001, 3, 0, 1, 0, 0, 1, 0, 0, 1002, 101, 6, 2, 1, 0}}, 0},
        {"", 0, 0, 1, {}, 0},
        {"|||", 0, 0, 1, {}, 0},
        {"5:1:0=0:1002:101", 0, 0, 1, {}, 0},
        // Short items and numbers beyond 32 bits are dropped with a trace.
        {"1:1:0=0:1002", 0, 0, 1, {}, 1},
        {"1:1:0", 0, 0, 1, {}, 1},
        {"1:1:0=0:1002:2147483648|1:1:0=0:1002:-2147483648",
         0,
         0,
         1,
         {{1, 1, 1001, 3, 0, 1, 0, 0, 1, 0, 0, 1002, -2147483647 - 1, 6, 2, 1, 0}},
         1},
        {"1:1:0=0:99999999999:1|0:1:0=0:1002:1",
         0,
         0,
         1,
         {{1, 2, 1001, 3, 0, 1, 0, 0, 1, 0, 0, 1002, 1, 6, 2, 1, 0},
          {2, 2, 1001, 3, 0, 1, 0, 1, 1, 0, 0, 1002, 1, 6, 2, 1, 0}},
         1},
        {"1:1:0 =0:1002:101|1;1:0=0:1002:101|x", 0, 0, 1, {}, 3},
    };
    for (const Case& c : cases) {
        // The count is per case, so messages from the previous one must go.
        traces.clear();
        addSkill(1001, c.effect, c.skillType, 6);
        const std::vector<SKILL_EFFECT_ARG> records =
            CFightMgr::FormatSkillEffectStrToArgs(c.casterSide, c.casterUnit, 1001, 3);
        std::vector<std::vector<int>> got;
        for (const SKILL_EFFECT_ARG& r : records) got.push_back(fieldsOf(r));
        EXPECT_EQ(c.records, got) << "\"" << c.effect << "\" type " << c.skillType;
        EXPECT_EQ(static_cast<size_t>(c.droppedTraces), traces.size()) << c.effect;
    }
    traces.clear();
    addSkill(1001, "1:1:0=0:1002");
    CFightMgr::FormatSkillEffectStrToArgs(0, 1, 1001, 1);
    ASSERT_EQ(1u, traces.size());
    EXPECT_EQ("错误：技能 1001 的效果项 \"1:1:0=0:1002\" 不完整或超出范围，已忽略\n", traces[0]);
}

TEST_F(SkillArgs, MissingRowOrTreeGivesNothing) {
    EXPECT_TRUE(CFightMgr::FormatSkillEffectStrToArgs(0, 1, 4242, 1).empty());
    EXPECT_EQ(nullptr, CFightMgr::GetSkillConfig(4242));
    EXPECT_EQ("", CFightMgr::GetSkillInfo(4242));
    // TearDown leaves the round at 0, where a skill with a row gets true, so a missing row has to
    // be ruled out before the round counts.
    EXPECT_FALSE(CFightMgr::GetInstance()->IsSkillNeedPostCastEffect(1, 4242));
    addSkill(77, "1:1:0=0:1002:101");
    ASSERT_NE(nullptr, CFightMgr::GetSkillConfig(77));
    EXPECT_EQ(77, CFightMgr::GetSkillConfig(77)->skill_id);
    // A table without the row.
    tree().getSkillTable()->clear();
    EXPECT_EQ(nullptr, CFightMgr::GetSkillConfig(77));
    EXPECT_TRUE(CFightMgr::FormatSkillEffectStrToArgs(0, 1, 77, 1).empty());
}

TEST_F(SkillArgs, SkillInfoText) {
    addSkill(1001, "1:1:0=0:1002:101");
    EXPECT_EQ("技能(1001): 烈焰 描述: 造成伤害 Effect 1:1:0=0:1002:101", CFightMgr::GetSkillInfo(1001));
}

// A board effect needs effectKind 0 and a fifth number whose thousands digit equals the second
// argument: 3104 matches 3, and 52103 matches 2 because the leading 5 is ignored.
TEST_F(SkillArgs, BoardEffectCheck) {
    SKILL_EFFECT_ARG board;
    board.effectKind = 0;
    board.fifth = 3104;
    SKILL_EFFECT_ARG value = board;
    value.effectKind = 1;
    EXPECT_TRUE(CFightMgr::CheckSkillIsBoardEffect(board, 3));
    EXPECT_FALSE(CFightMgr::CheckSkillIsBoardEffect(board, 2));
    EXPECT_FALSE(CFightMgr::CheckSkillIsBoardEffect(value, 3));
    board.fifth = 52103;
    EXPECT_TRUE(CFightMgr::CheckSkillIsBoardEffect(board, 2));
}

// 1001 * 10 + 2 = 10012. Keys of different skills stay apart while the index is a single digit.
TEST_F(SkillArgs, BuffKeyIsSkillTimesTenPlusIndex) {
    kelvo::FIGHT_BUFF buff;
    EXPECT_EQ(0, buff.expiry);
    EXPECT_EQ(0, buff.applied);
    buff.effect.skillId = 1001;
    buff.effect.index = 2;
    EXPECT_EQ(10012, buff.GetKey());
}

TEST_F(SkillArgs, TargetRefIsTheLiveValueOfTheTargetSide) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    SKILL_EFFECT_ARG effect;
    effect.targetSide = 1;
    effect.valueType = 2;
    effect.attribute = 7;
    // Assigning through the result stores into the slot GetValue reads by side, attribute, value
    // type and unit; side 0 stays untouched.
    mgr->GetSkillTargetRef(effect, 3) = 0.25f;
    EXPECT_EQ(0.25f, mgr->GetValue(1, 7, 2, 3));
    EXPECT_EQ(0.0f, mgr->GetValue(0, 7, 2, 3));
    effect.attribute = 17;
    // Attribute 17, and below unit 5 and side 2, lie outside the value table: the write is
    // discarded and a read gives 0.
    mgr->GetSkillTargetRef(effect, 3) = 5.0f;
    EXPECT_EQ(0.0f, static_cast<float>(mgr->GetSkillTargetRef(effect, 3)));
    effect.attribute = 7;
    mgr->GetSkillTargetRef(effect, 5) = 5.0f;
    effect.targetSide = 2;
    mgr->GetSkillTargetRef(effect, 1) = 5.0f;
    // Confirms that none of the discarded writes spilled into the valid slot.
    EXPECT_EQ(0.25f, mgr->GetValue(1, 7, 2, 3));
}

TEST_F(SkillArgs, PostCastEffect) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    struct Case {
        const char* effect;
        int round;
        // After round 0, one item with value type 1 or a board effect is enough: 2007 alone gives
        // false, but adding 1003 gives true. Texts that yield no records give false.
        bool need;
    };
    const Case cases[] = {
        {"1:1:0=0:3001:1", 0, true},   // before the first round: always
        {"1:1:0=0:3001:1", 1, false},  // a bonus value only
        {"1:1:0=0:1001:1", 1, true},   // a plain value
        {"2:0:0=0:1201:7", 2, true},   // a board effect
        {"1:1:0=0:2007:1|2:1:1=2:1003:1", 1, true},
        {"1:1:0=0:2007:1|1:1:1=2:3003:1", 1, false},
        {"", 1, false},
        {"1:1:0=0:1002", 1, false},
    };
    for (const Case& c : cases) {
        addSkill(2002, c.effect);
        mgr->GetFightInfo(0).round = c.round;
        EXPECT_EQ(c.need, mgr->IsSkillNeedPostCastEffect(2, 2002)) << c.effect << " round " << c.round;
    }
}

}  // namespace
