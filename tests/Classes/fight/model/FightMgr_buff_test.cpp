// Buffs: their life over the rounds of their side and on the server clock,
// the groups that replace each other, the five grouped buffs a side keeps,
// and the icon names.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Classes/fight/SkillTestSupport.h"

namespace {

using kelvo::FIGHT_BUFF;
using kelvo::SKILL_EFFECT_ARG;

class BuffTest : public skilltest::SkillFixture {
protected:
    // One round of the own side: the counter, then the round step.
    void round(int counter) {
        mgr->GetFightInfo(0).round = counter;
        mgr->ProcessRoundBuffSkill(0);
    }
    std::vector<FIGHT_BUFF>& buffs(int side = 0) { return mgr->GetFightInfo(side).buffs; }
    int frozen() const {
        int n = 0;
        for (int cell = 0; cell < 42; ++cell) {
            kelvo::Chess* piece = board->getChess(cell % 7, cell / 7);
            n += piece && piece->TestStatus(kelvo::kChessFreeze) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(BuffTest, PercentageOverRounds) {
    // Attack percentage 0.5 (formula 2) for two rounds, cast at counter 5.
    addSkill(601, "1:1:1=2:2007:2");
    set(0, 7, 2, 0, 0.1f);
    mgr->GetFightInfo(0).round = 5;
    mgr->ExcuteSkillImm(0, 1, 601, 1);
    ASSERT_EQ(1u, buffs().size());
    EXPECT_EQ(6, buffs()[0].expiry);  // 5 + 2 - 1
    EXPECT_EQ(1, buffs()[0].applied);
    EXPECT_FLOAT_EQ(0.1f, buffs()[0].saved[0]);
    EXPECT_EQ(0.5f, value(0, 7, 2, 0));
    // Paid, applied, ended, added.
    const std::vector<std::string> added = {"event 0 0 steps 3", "event 15 10 steps 3", "event 0 0 steps 3",
                                            "event 13 601", "event 7 6011"};
    EXPECT_EQ(added, events.lines);

    struct Step {
        int counter;
        float percentage;
        size_t held;
    };
    for (const Step& s : {Step{6, 0.5f, 1}, Step{7, 0.1f, 0}, Step{8, 0.1f, 0}}) {
        events.lines.clear();
        round(s.counter);
        EXPECT_FLOAT_EQ(s.percentage, value(0, 7, 2, 0)) << s.counter;
        EXPECT_EQ(s.held, buffs().size()) << s.counter;
        EXPECT_EQ(s.counter == 7 ? 1 : 0, events.count("event 8 6011")) << s.counter;
    }
}

TEST_F(BuffTest, PeriodicHealOverRounds) {
    // +100 hp per round for two rounds, cast at counter 5: expiry 7.
    addSkill(602, "1:1:1=2:1001:1");
    mgr->GetFightInfo(0).round = 5;
    mgr->ExcuteSkillImm(0, 1, 602, 1);
    ASSERT_EQ(1u, buffs().size());
    EXPECT_EQ(7, buffs()[0].expiry);
    EXPECT_EQ(0, buffs()[0].applied);
    EXPECT_EQ(0.0f, value(0, 1, 1, 0));
    const float expected[] = {100, 200, 200, 200};
    for (int counter = 6; counter <= 9; ++counter) {
        round(counter);
        EXPECT_EQ(expected[counter - 6], value(0, 1, 1, 0)) << counter;
        EXPECT_EQ(counter <= 7 ? 1u : 0u, buffs().size()) << counter;
    }
    // The end of a plain buff puts nothing back.
    EXPECT_EQ(200.0f, value(0, 1, 1, 0));
}

TEST_F(BuffTest, RoundsOfOtherKindsAndSidesAreSkipped) {
    addSkill(603, "2:1:1=1:1001:1");       // on the enemy side
    addSkill(604, "1:1:2=100000:1001:1");  // timed
    mgr->ExcuteSkillImm(0, 1, 603, 1);
    mgr->ExcuteSkillImm(0, 1, 604, 1);
    round(5);
    EXPECT_EQ(0.0f, value(0, 1, 1, 0));
    EXPECT_EQ(1u, buffs(0).size());
    EXPECT_EQ(1u, buffs(1).size());
    mgr->GetFightInfo(1).round = 1;
    mgr->ProcessRoundBuffSkill(1);
    EXPECT_EQ(100.0f, value(1, 1, 1, 0));
}

TEST_F(BuffTest, GroupZeroStacks) {
    addSkill(605, "1:1:1=3:3003:6");  // armour bonus 25 (formula 6 is a constant)
    mgr->ExcuteSkillImm(0, 1, 605, 1);
    set(0, 3, 3, 0, 40);
    mgr->ExcuteSkillImm(0, 1, 605, 1);
    ASSERT_EQ(2u, buffs().size());
    EXPECT_EQ(2, events.count("event 7"));
    EXPECT_EQ(0.0f, buffs()[0].saved[0]);
    EXPECT_EQ(40.0f, buffs()[1].saved[0]);
}

TEST_F(BuffTest, SameFifthInAGroupReplacesInPlace) {
    kelvo::skillConfig& first = addSkill(606, "1:1:1=2:2007:2");
    first.skill_group = 4;
    kelvo::skillConfig& other = addSkill(607, "1:1:1=5:3003:6");
    other.skill_group = 4;
    kelvo::skillConfig& second = addSkill(608, "1:1:1=3:2007:9");
    second.skill_group = 9;           // another group, the same fifth number
    addSkill(619, "1:1:1=9:2007:9");  // group 0: never replaced
    set(0, 7, 2, 0, 0.1f);
    mgr->ExcuteSkillImm(0, 1, 619, 1);
    set(0, 7, 2, 0, 0.1f);
    mgr->ExcuteSkillImm(0, 1, 606, 1);
    mgr->ExcuteSkillImm(0, 1, 607, 1);
    events.lines.clear();
    testing::internal::CaptureStdout();
    mgr->ExcuteSkillImm(0, 1, 608, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("des608 覆盖了 des606的效果\n")) << out;
    ASSERT_EQ(3u, buffs().size());
    EXPECT_EQ(619, buffs()[0].effect.skillId);
    EXPECT_EQ(608, buffs()[1].effect.skillId);  // in the first grouped one's place
    EXPECT_EQ(607, buffs()[2].effect.skillId);
    // On screen the replaced buff ends first, then the new one comes.
    const auto ended = std::find(events.lines.begin(), events.lines.end(), "event 8 6061");
    const auto added = std::find(events.lines.begin(), events.lines.end(), "event 7 6081");
    ASSERT_NE(events.lines.end(), ended);
    ASSERT_NE(events.lines.end(), added);
    EXPECT_LT(ended, added);
    EXPECT_EQ(1, events.count("event 7"));
    EXPECT_FLOAT_EQ(0.1f, buffs()[1].saved[0]);
    EXPECT_EQ(0.25f, value(0, 7, 2, 0));
    // Its end goes back to the value from before the first grouped buff.
    const FIGHT_BUFF ending = buffs()[1];
    mgr->OnBuffDisapper(ending);
    EXPECT_FLOAT_EQ(0.1f, value(0, 7, 2, 0));
    EXPECT_EQ(1, events.count("event 8 6081"));
}

TEST_F(BuffTest, SixthGroupedBuffEndsTheOldest) {
    // Five percentage buffs of attributes 3 to 7 in group 1, then attribute 8.
    for (int attribute = 3; attribute <= 8; ++attribute) {
        kelvo::skillConfig& row = addSkill(610 + attribute, "1:1:1=9:200" + std::to_string(attribute) + ":2");
        row.skill_group = 1;
    }
    addSkill(609, "1:1:1=9:2001:2");  // group 0 is not counted
    mgr->ExcuteSkillImm(0, 1, 609, 1);
    for (int attribute = 3; attribute <= 7; ++attribute) {
        set(0, attribute, 2, 0, 0.125f);
        mgr->ExcuteSkillImm(0, 1, 610 + attribute, 1);
    }
    ASSERT_EQ(6u, buffs().size());
    EXPECT_EQ(0.5f, value(0, 3, 2, 0));
    events.lines.clear();
    mgr->ExcuteSkillImm(0, 1, 618, 1);
    ASSERT_EQ(6u, buffs().size());
    EXPECT_EQ(609, buffs()[0].effect.skillId);
    EXPECT_EQ(614, buffs()[1].effect.skillId);
    EXPECT_EQ(618, buffs()[5].effect.skillId);
    // The armour buff of 613 ended properly: event 8, its value back.
    EXPECT_EQ(1, events.count("event 8 6131"));
    EXPECT_EQ(1, events.count("event 7 6181"));
    EXPECT_EQ(0.125f, value(0, 3, 2, 0));
    EXPECT_EQ(0.5f, value(0, 8, 2, 1));
}

TEST_F(BuffTest, BoardBuffRunsEveryRound) {
    // Freeze one random cell for two rounds: nothing at the cast, then the
    // board skill runs as a fresh cast at each round, paying its step.
    addSkill(620, "1:0:1=2:3204:5", 1);
    mgr->ExcuteSkillImm(0, 1, 620, 1);
    ASSERT_EQ(1u, buffs().size());
    EXPECT_EQ(2, buffs()[0].expiry);
    EXPECT_EQ(2, steps());
    EXPECT_EQ(0, frozen());
    for (int counter = 1; counter <= 3; ++counter) {
        events.lines.clear();
        testing::internal::CaptureStdout();
        round(counter);
        const std::string out = testing::internal::GetCapturedStdout();
        const bool ran = counter <= 2;
        EXPECT_EQ(ran, out.find("受到盘面技能des620的buff效果\n") != std::string::npos) << counter << out;
        EXPECT_EQ(ran ? 1 : 0, events.count("event 13 620")) << counter;
        EXPECT_EQ(counter == 1 ? 1 : 0, steps()) << counter;
    }
    EXPECT_LE(1, frozen());
    EXPECT_TRUE(buffs().empty());
}

TEST_F(BuffTest, TimedBuffsEndOnTheServerClock) {
    struct Case {
        const char* name;
        const char* effect;
        double castAt;
        int64_t end;  // the 64-bit end time
    };
    const int64_t two31 = int64_t(1) << 31;
    const Case cases[] = {
        {"plain", "1:1:2=5000:1001:1", 1000, 6000},
        {"percentage: one less", "1:1:2=5000:2007:2", 1000, 5999},
        {"across 2^31", "1:1:2=3000:1001:1", double(two31 - 1000), two31 + 2000},
        {"across 2^32", "1:1:2=3000:3003:6", double((int64_t(1) << 32) - 1000), (int64_t(1) << 32) + 1999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSides();
        setServerMs(c.castAt);
        addSkill(621, c.effect);
        mgr->ExcuteSkillImm(0, 1, 621, 1);
        ASSERT_EQ(1u, buffs().size());
        EXPECT_EQ(c.end, buffs()[0].endTimeMs);
        EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(c.end)), buffs()[0].expiry);
        // Read back from the low 32 bits at any time near the cast.
        for (int64_t now : {int64_t(c.castAt), c.end - 1, c.end + 100000})
            EXPECT_EQ(c.end, FIGHT_BUFF::NearestEndTimeMs(buffs()[0].expiry, now)) << now;
        setServerMs(double(c.end - 1));
        mgr->ProcessTimeBuffSkill(0);
        EXPECT_EQ(1u, buffs().size());
        setServerMs(double(c.end));
        mgr->ProcessTimeBuffSkill(0);
        EXPECT_TRUE(buffs().empty());
    }
}

// The server clock comes from outside: a time that is no number, negative
// or past 2^53 ms is held to 0..2^53, so a timed buff's end stays exact.
TEST_F(BuffTest, AServerTimeOutsideItsRangeIsHeld) {
    const int64_t latest = int64_t(1) << 53;
    const struct {
        double server;
        int64_t now;
    } cases[] = {{1798329600000.0, 1798329600000LL},
                 {-1e300, 0},
                 {-1.0, 0},
                 {1e300, latest},
                 {std::numeric_limits<double>::infinity(), latest},
                 {std::nan(""), 0}};
    for (const auto& c : cases) {
        setServerMs(c.server);
        EXPECT_EQ(c.now, kelvo::CFightMgr::GetServerTimeMs()) << c.server;
        clearSides();
        addSkill(621, "1:1:2=5000:1001:1");
        mgr->ExcuteSkillImm(0, 1, 621, 1);
        ASSERT_EQ(1u, buffs().size()) << c.server;
        EXPECT_EQ(c.now + 5000, buffs()[0].endTimeMs) << c.server;
        mgr->ProcessTimeBuffSkill(0);
        EXPECT_EQ(1u, buffs().size()) << c.server;
    }
}

TEST_F(BuffTest, TimedBuffsOfTheEnemyNeverEndByTime) {
    addSkill(622, "1:1:2=1000:2007:2");
    setServerMs(0);
    mgr->ExcuteSkillImm(0, 1, 622, 1);
    mgr->ExcuteSkillImm(1, 1, 622, 1);
    EXPECT_EQ(0.5f, value(1, 7, 2, 0));
    setServerMs(5000);
    mgr->Process(1.0f);
    EXPECT_TRUE(buffs(0).empty());
    ASSERT_EQ(1u, buffs(1).size());
    EXPECT_EQ(0.5f, value(1, 7, 2, 0));
    EXPECT_EQ(0.0f, value(0, 7, 2, 0));
    // Nor by rounds.
    mgr->GetFightInfo(1).round = 50;
    mgr->ProcessRoundBuffSkill(1);
    EXPECT_EQ(1u, buffs(1).size());
}

TEST_F(BuffTest, UnpaidBuffIsNotCreated) {
    addSkill(623, "1:1:1=2:2007:2", 4);
    mgr->ExcuteSkillImm(0, 1, 623, 1);
    EXPECT_TRUE(buffs().empty());
    EXPECT_EQ(0.0f, value(0, 7, 2, 0));
    EXPECT_EQ(0, events.count("event 7"));
}

TEST_F(BuffTest, Icons) {
    struct Case {
        const char* name;
        const char* effect;
        const char* icon;
        const char* expected;
    };
    const Case cases[] = {
        {"dot", "1:1:1=2:1001:3", "", "dot_1.png"},
        {"hot", "1:1:1=2:1001:6", "", "hot_1.png"},
        {"armour bonus", "1:1:1=2:3003:6", "", "buff_3.png"},
        {"armour malus", "1:1:1=2:3003:7", "", "debuff_3.png"},
        {"its own icon", "1:1:1=2:3003:7", "shield.png", "shield.png"},
        {"icon 0.png", "1:1:1=2:3003:6", "0.png", "buff_3.png"},
        {"two records", "1:1:1=2:3003:6|1:1:1=2:3003:6", "shield.png", "buff_3.png"},
        {"a zero value is no buff", "1:1:1=2:1007:0", "", "debuff_7.png"},
    };
    for (const Case& c : cases) {
        addSkill(624, c.effect).skill_icon = c.icon;
        const std::vector<SKILL_EFFECT_ARG> effects = kelvo::CFightMgr::FormatSkillEffectStrToArgs(0, 1, 624, 1);
        FIGHT_BUFF buff;
        buff.effect = effects.at(0);
        EXPECT_EQ(c.expected, mgr->GetBuffResTitle(&buff)) << c.name;
    }
    EXPECT_EQ("", mgr->GetBuffResTitle(nullptr));
}

}  // namespace
