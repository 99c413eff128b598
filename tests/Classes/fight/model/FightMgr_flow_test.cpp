/*
 * Drives one shared fight manager through modes, fight starts, rounds, quitting and the way back
 * to the world, and compares what it leaves behind: the events it raises, its trace texts and the
 * journal of calls. Since those records pile up, a test empties them just before the step it wants
 * to see. Most tests need no board and only set the number of the current scene. The last fixture
 * puts a real board on a running scene, where a timer ticks and a change of board state can resume
 * a round that was held back.
 */
#include <gtest/gtest.h>

#include "Classes/shell/ui/BoxTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/fight/FightMgrFlowSupport.h"
#include "Classes/fight/GuideTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ShellTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "io/qkDocument.h"
#include "net/data/MonsterLib.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "world/InterludeLayer.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace {

using fighttest::FlowFixture;
using Lines = std::vector<std::string>;

// Helpers that build the smallest group record or buff a case needs, and filters that cut the
// recorded lines down to the ones a test is about.
class FightFlow : public FlowFixture {
protected:
    // The monster group's scene skill through the group record.
    void setGroupSkill(int skill, int start, int interval) {
        kelvo::MonsterGroupDB group;
        group.monster_group_skill_id = skill;
        group.moster_group_skill_start_round = start;
        group.moster_group_skill_interval = interval;
        mgr->OnUpdateMonsterGroup(&group);
    }
    // A timed buff of a side that ended at 500 ms on the server clock.
    static kelvo::FIGHT_BUFF timedBuff(int side) {
        // Kind 2 runs on the server clock and not on rounds. The end is inclusive, so a clock at
        // exactly 500 ms already ends this buff on the own side.
        kelvo::FIGHT_BUFF buff;
        buff.effect.buffKind = 2;
        buff.effect.effectKind = 1;
        buff.effect.targetSide = side;
        buff.SetEndTimeMs(500);
        return buff;
    }
    // Casts of a whole skill, by their trace.
    int casts(int side, int skill, int level) const {
        // The whole line is compared, its line break included, so a cast of 7001 at level 0 is not
        // mixed up with the same skill at another level.
        const std::string line = std::string(kelvo::CFightMgr::GetSideDes(side)) + " 释放技能 " +
                                 std::to_string(skill) + " 等级 " + std::to_string(level) + "\n";
        int n = 0;
        for (const std::string& trace : traces) n += trace == line;
        return n;
    }
    // A round buff of the own side whose board item does nothing: its round
    // step only traces.
    static kelvo::FIGHT_BUFF roundBuff() {
        // Kind 1 counts rounds, and an expiry of 100 is far beyond the counters used here, so the
        // buff outlives every step of its test. It has no skill id, which is why the expected
        // trace has nothing where a skill's description would stand.
        kelvo::FIGHT_BUFF buff;
        buff.effect.buffKind = 1;
        buff.effect.fifth = 5001;  // target mode 0
        buff.expiry = 100;
        return buff;
    }
    static std::string roundStep() { return std::string(kelvo::CFightMgr::GetSideDes(0)) + "受到盘面技能的buff效果\n"; }
    // The manager's journal lines but the save's.
    static Lines calls() {
        // Saves are left out so that the expected lists pin the order of the action brackets and
        // not how often the fight is written.
        Lines lines;
        for (const std::string& line : linesOf("CFightMgr::"))
            if (line != "CFightMgr::SaveData") lines.push_back(line);
        return lines;
    }
    // Events of one id.
    int eventsOf(int id) const {
        // A match must start at position 0 and include the space after the number: id 1 counts "1
        // 0" but not "13 0" or "15 10".
        int n = 0;
        for (const std::string& line : events.lines) n += line.rfind(std::to_string(id) + " ", 0) == 0;
        return n;
    }
    // The rules here look only at the scene's number: the fight scene's own
    // layer would deal a board and start a fight.
    navtest::StandIns<17, 38> m_fightStandIn;
};

TEST_F(FightFlow, ModesAndTheirQueries) {
    EXPECT_EQ(1, mgr->GetFightMode());
    EXPECT_EQ(0, mgr->GetActMode());
    struct Case {
        int act;
        bool recover;
        int plus;
    };
    // The bonus has a different source for each act mode: mode 1 takes the selected challenge
    // action, here 65, and mode 2 the world boss value, here 9. Mode 0 and the unknown mode 7 give
    // 0 and still count as recovering.
    stubs::setAnswer("CustomizeChallengeMgr::getSelectAction", 65LL);
    stubs::setAnswer("WorldBossMgr::act", 9LL);
    for (const Case& c : {Case{0, true, 0}, Case{1, false, 65}, Case{2, false, 9}, Case{7, true, 0}}) {
        mgr->SetActMode(c.act);
        EXPECT_EQ(c.recover, mgr->IsRecoverActMode()) << c.act;
        EXPECT_EQ(c.plus, mgr->GetActPlus()) << c.act;
    }
    // Fighting only in scene 38: PvE while the result is below 0, PvP always.
    struct Fighting {
        int scene, mode, result;
        bool fighting;
    };
    // The result 0 is the edge: it ends a PvE fight but not a PvP one. Mode 2 is not fighting even
    // in scene 38 with a result of -1.
    for (const Fighting& f : {Fighting{38, 1, -1, true}, Fighting{38, 1, 0, false}, Fighting{38, 3, 0, true},
                              Fighting{17, 1, -1, false}, Fighting{17, 3, -1, false}, Fighting{38, 2, -1, false}}) {
        navtest::start({f.scene});
        mgr->SetFightMode(f.mode);
        mgr->SetFightResultType(f.result);
        EXPECT_EQ(f.fighting, mgr->IsFighting()) << f.scene << " " << f.mode << " " << f.result;
    }
    navtest::start({0});
    // PvP forgets the gate and the scene rule.
    mgr->GetSceneInfo().type = 2;
    // Gate and scene type get values other than their cleared ones first, so that -1 and 0
    // afterwards can only come from the switch to PvP. The pass id goes back to -1 together with
    // the gate.
    mgr->SetGateFootPrint(204);
    mgr->SetFightMode(3);
    EXPECT_EQ(nullptr, mgr->GetSkillConfirm());
    EXPECT_EQ(-1, mgr->GetGateFootPrint());
    EXPECT_EQ(-1, mgr->GetPassId());
    EXPECT_EQ(0, mgr->GetSceneInfo().type);
}

TEST_F(FightFlow, BoardLinkWithoutABoard) {
    EXPECT_EQ(0, mgr->getCurAct());
    EXPECT_EQ(nullptr, mgr->GetKindConfig(0));
    std::vector<int> v{1, 2, 3};
    kelvo::CFightMgr::SwapVectorElement(v, 0, 2);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), v);
    // Index 3 is one past the end of three elements and -1 lies before the start. Either one makes
    // the swap do nothing, so the vector keeps the order of the valid swap above.
    kelvo::CFightMgr::SwapVectorElement(v, 0, 3);
    kelvo::CFightMgr::SwapVectorElement(v, -1, 1);
    EXPECT_EQ((std::vector<int>{3, 2, 1}), v);
}

TEST_F(FightFlow, ResetInsideTheFightSceneChangesNothing) {
    mgr->SetFightMode(3);
    mgr->SetActMode(2);
    mgr->SetPassTime(12);
    freshJournal();
    navtest::start({38});
    // A repeated login during a fight must not lose it. The modes and the pass time survive both
    // calls, and the empty journal shows that not even a save was written.
    for (int login = 0; login < 2; ++login) mgr->Reset();
    EXPECT_EQ(3, mgr->GetFightMode());
    EXPECT_EQ(2, mgr->GetActMode());
    EXPECT_EQ(12, mgr->GetPassTime());
    EXPECT_TRUE(linesOf("CFightMgr::").empty());
    // Outside the scene everything goes back and the guide gates and the
    // save's keys are read again.
    testsupport::ScopedFileFolders folders;
    {
        // The file name carries the user id that is set below, and the gate sits as integer 13 in
        // trunk 10. Reset must find both to come back with gate 305.
        qk::qkDocument save("Fight");
        save.setVersion("3");
        save.getRoot()->addTrunk(10)->addInt(13, 305);
        ASSERT_TRUE(save.saveFile("Fight_77.data"));
    }
    freshJournal();
    kelvo::GameSingleton::shareGameSingleton()->SetUserId(77);
    navtest::start({17});
    mgr->SetFightResultType(0);
    // Gives Reset something to clear: although this guide names skill 7001 and slot 2, the extra
    // skill reads 0 and the slot list is empty afterwards.
    guidetest::Guide guide("10001", {{"ExtraSkill", "7001"}, {"JoinSlot", "2"}});
    mgr->SetRevertingChessLayout(true);
    mgr->Reset();
    EXPECT_EQ(1, mgr->GetFightMode());
    EXPECT_EQ(0, mgr->GetActMode());
    EXPECT_EQ(0, mgr->GetPassTime());
    EXPECT_EQ(0, mgr->GetFightResultType()) << "the result stays";
    EXPECT_EQ(0, mgr->GetGuideExtraSkill());
    EXPECT_TRUE(mgr->GetJoinSlot().empty());
    EXPECT_FALSE(mgr->IsRevertingChessLayout());
    EXPECT_EQ(305, mgr->GetGateFootPrint()) << "the saved fight's gate";
    EXPECT_EQ(305, mgr->GetPassId());
    // The manager is one shared instance, so the gate loaded from the file is taken out again.
    mgr->SetGateFootPrint(-1);
}

// The step budget lives only during the start: it is full when the first group begins and gone
// when the call returns.
TEST_F(FightFlow, FightStartInEndlessTrialGrantsTheBudgetThenDropsIt) {
    // The last number of each card is its share of the budget: three cards with 2 each give 6, and
    // the challenge action adds 65 to make 71.
    addCard(1, 1, 100, 5, 2);
    addCard(2, 2, 100, 5, 2);
    addCard(3, 3, 100, 5, 2);
    mgr->LoadMyTeamHeroes();
    mgr->SetActMode(1);
    freshJournal();
    stubs::setAnswer("CustomizeChallengeMgr::getSelectAction", 65LL);
    guidetest::Guide guide("10001", {{"ExtraSkill", "7001"}});
    // Starts at -1, a value the budget does not take here, so the check below also fails when
    // event 3 never comes.
    float budgetAtGroupStart = -1;
    // The budget has to be read inside the event, because it is already back at 0 once FightStart
    // has returned.
    events.onEvent = [&](int id, long) {
        if (id == 3) budgetAtGroupStart = plain(0, 12, 0);
    };
    mgr->FightStart();
    // Event 9 carries a side. Its line for side 1 is the one that is absent when the same call
    // runs in PvP.
    EXPECT_EQ((Lines{"9 0", "9 1", "9 0", "3 0", "1 0"}), events.lines);
    EXPECT_FLOAT_EQ(71, budgetAtGroupStart) << "6 + 65 when the first round begins";
    EXPECT_FLOAT_EQ(0, plain(0, 12, 0));
    EXPECT_EQ(1, casts(0, 7001, 0));
    EXPECT_EQ(0, mgr->GetGuideExtraSkill()) << "cast once";
    EXPECT_TRUE(kelvo::GameSingleton::shareGameSingleton()->canShowAssess());
    EXPECT_FALSE(mgr->IsLoading());
    EXPECT_EQ(0, mgr->GetEnemyLaterAction()["hp"].asInt());
}

// Outside the endless trial no bonus is added and nothing is dropped, so the one card's 2 steps
// are still there after the start.
TEST_F(FightFlow, FightStartInANormalGateKeepsTheBudget) {
    addCard(1, 1, 100, 5, 2);
    mgr->LoadMyTeamHeroes();
    mgr->FightStart();
    EXPECT_FLOAT_EQ(2, plain(0, 12, 0));
    // Id 0 is counted too, so a start that cast the empty guide skill would also be noticed. The
    // sum is 0 only if neither cast happened.
    EXPECT_EQ(0, casts(0, 0, 0) + casts(0, 7001, 0)) << "no guide skill";
    // PvP keeps the rival side and the assessment as they are.
    events.lines.clear();
    mgr->SetFightMode(3);
    freshJournal();
    // The flag is set by hand because a PvP start must not touch it.
    kelvo::GameSingleton::shareGameSingleton()->setShowAssess(true);
    mgr->FightStart();
    EXPECT_EQ((Lines{"9 0", "3 0", "1 0"}), events.lines);
    EXPECT_TRUE(kelvo::GameSingleton::shareGameSingleton()->canShowAssess()) << "left as it was";
}

TEST_F(FightFlow, FightNextClearsTheEnemyAndKeepsTheGuideSkill) {
    // Leftover hp from the previous group's later action. If it stayed, it would carry over to the
    // next group of monsters.
    mgr->GetEnemyLaterAction()["hp"] = 40;
    guidetest::Guide guide("10001", {{"ExtraSkill", "7001"}});
    mgr->FightNext();
    EXPECT_EQ((Lines{"9 1", "3 0"}), events.lines);
    EXPECT_EQ(0, mgr->GetEnemyLaterAction()["hp"].asInt());
    // This is the difference from FightStart, which casts the guide skill and then forgets it.
    // Here the skill is cast as well but its id stays.
    EXPECT_EQ(7001, mgr->GetGuideExtraSkill()) << "kept for the next start";
    EXPECT_EQ((Lines{"\n-----------------\n准备进行下一组战斗\n",
                     std::string(kelvo::CFightMgr::GetSideDes(0)) + " 释放技能 7001 等级 0\n"}),
              traces);
    // In PvP the rival side stays.
    events.lines.clear();
    mgr->SetFightMode(3);
    mgr->FightNext();
    EXPECT_EQ((Lines{"3 0"}), events.lines);
}

TEST_F(FightFlow, GroupSkillCadence) {
    addSkill(4001, "1:0:0=0:5001:0", 0);
    struct Case {
        int start, interval;
        std::vector<int> firing;  // enemy rounds 1 to 9 that cast
    };
    // The skill fires in its start round and then at each interval: start 2 with interval 3 gives
    // 2, 5 and 8. An interval of 0 means a single cast in the start round, not one in each round.
    for (const Case& c : {Case{2, 3, {2, 5, 8}}, Case{2, 0, {2}}}) {
        setGroupSkill(4001, c.start, c.interval);
        std::vector<int> fired;
        for (int round = 1; round <= 9; ++round) {
            // OnRoundBegin raises the counter itself, so it is set one lower to make the enemy's
            // round equal to the loop value.
            mgr->GetFightInfo(1).round = round - 1;
            freshJournal();
            events.lines.clear();
            mgr->OnRoundBegin();
            // Its board item aims at the monsters' own side: paid and ended at once.
            if (eventsOf(13) == 1) fired.push_back(round);
        }
        EXPECT_EQ(c.firing, fired) << c.start << " every " << c.interval;
    }
    // Only in PvE.
    mgr->SetFightMode(3);
    // The next enemy round is 2, the start round of the group skill still set from the last case.
    // Only the PvP mode can therefore be what stops the cast.
    mgr->GetFightInfo(1).round = 1;
    freshJournal();
    events.lines.clear();
    mgr->OnRoundBegin();
    EXPECT_EQ(0, eventsOf(13));
}

TEST_F(FightFlow, RoundTracesAndCounters) {
    // A round buff on the own side shows each round step of that side.
    mgr->GetFightInfo(0).buffs.push_back(roundBuff());
    // Two different counters show which side a trace belongs to: the scene and the monsters both
    // announce 4 + 1 = 5, the player 2 + 1 = 3. The buff's step comes right after the player's
    // line, before the monsters begin.
    mgr->GetFightInfo(0).round = 2;
    mgr->GetFightInfo(1).round = 4;
    mgr->OnRoundBegin();
    EXPECT_EQ((Lines{"\n-----------------\n场景回合5开始\n", "玩家回合3开始\n", roundStep(), "怪物回合5开始\n"}),
              traces);
    EXPECT_EQ(3, mgr->GetFightRound(0));
    EXPECT_EQ(5, mgr->GetFightRound(1));
    // One bracketed round step per side.
    EXPECT_EQ((Lines{"CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionBegin",
                     "CFightMgr::OnActionEnd"}),
              calls());
    // To a target: one buff step per round.
    freshJournal();
    traces.clear();
    // Going from 2 to the target 5 plays rounds 3, 4 and 5 one after the other, hence three buff
    // steps. Jumping straight to the target would leave out two of them.
    mgr->GetFightInfo(0).round = 2;
    mgr->ProcessNewRound(0, 5);
    EXPECT_EQ(5, mgr->GetFightRound(0));
    EXPECT_EQ((Lines{roundStep(), roundStep(), roundStep()}), traces);
    freshJournal();
    traces.clear();
    // A target behind the counter is ignored: the round stays at 5 and nothing is run, traced or
    // journaled.
    mgr->ProcessNewRound(0, 4);
    EXPECT_EQ(5, mgr->GetFightRound(0));
    EXPECT_TRUE(stubs::journal().empty());
    EXPECT_TRUE(traces.empty());
}

// One skill with two items shows that an item runs only at its own timing: the first at the start
// of a round, the second at settlement.
TEST_F(FightFlow, PassiveSkillTimings) {
    // A self-running skill: the third number is the timing.
    addSkill(3001, "1:1:1=0:1002:101|1:1:2=0:1002:102", 1);
    mgr->GetFightInfo(0).passiveSkillId = 3001;
    mgr->GetFightInfo(0).passiveSkillLevel = 2;
    // Attribute 6 holds the maximum hp and attribute 1 the current hp. Starting at 45 of 120 makes
    // the fill in the first round visible.
    fighttest::setFightValue(0, 6, 1, 0, 120);
    fighttest::setFightValue(0, 1, 1, 0, 45);
    mgr->ProcessMyRound();
    // The timing-1 item runs (its value effect closes an action of its own
    // and ends its cast), then the hp fill, then one round step per side.
    EXPECT_EQ((Lines{"CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionEnd",
                     "CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionBegin",
                     "CFightMgr::OnActionEnd"}),
              calls());
    EXPECT_EQ(1, eventsOf(13));
    EXPECT_EQ(0, eventsOf(15)) << "the first of two items does not pay";
    // The first round starts at the maximum hp.
    EXPECT_FLOAT_EQ(mgr->GetMyStatusValue(6, 0), plain(0, 1, 0));
    EXPECT_FLOAT_EQ(120, plain(0, 1, 0));
    EXPECT_NE(traces.end(), std::find(traces.begin(), traces.end(), "同步血量到血量上限\n"));
    // Later rounds tag the layout for the guide instead of filling hp.
    freshJournal();
    // Set up only after the first round, so event 20 belongs to the second call, which brings the
    // own counter to the trigger round 2.
    guidetest::Guide guide("10001", {{"FocusSkillSlot", "2"}, {"FocusSkillTriggerRound", "2"}});
    events.lines.clear();
    mgr->ProcessMyRound();
    EXPECT_EQ((Lines{"CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionEnd",
                     "CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionBegin",
                     "CFightMgr::OnActionEnd"}),
              calls());
    EXPECT_EQ(1, eventsOf(13));
    EXPECT_EQ(1, eventsOf(20));
    EXPECT_EQ("20 2", events.lines.back()) << "own round 2 reached the trigger round";
    // Settlement time runs the timing-2 item only, flagged while it runs.
    freshJournal();
    events.lines.clear();
    mgr->OnSettleBegin();
    // Just the three lines of one item: settlement takes no round step for either side.
    EXPECT_EQ((Lines{"CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionEnd"}), calls());
    EXPECT_EQ(1, eventsOf(13));
    EXPECT_EQ(1, eventsOf(15)) << "the last item pays";
    EXPECT_FALSE(mgr->IsProcessSettleSkill());
    // A percentage item is refused in PvP after the first settlement.
    addSkill(3002, "1:1:2=0:2002:102", 1);
    // Only the id changes. The settlement that ran above counts as the first one, so the next call
    // is already past it and the percentage item must not cast.
    mgr->GetFightInfo(0).passiveSkillId = 3002;
    mgr->SetFightMode(3);
    freshJournal();
    events.lines.clear();
    mgr->OnSettleBegin();
    EXPECT_EQ(0, eventsOf(13));
}

TEST_F(FightFlow, WithoutAPassiveSkillTheFirstRoundDoesNotFillHp) {
    mgr->ProcessMyRound();
    mgr->OnSettleBegin();
    // Both pairs come from the round, one for each side. OnSettleBegin adds nothing when there is
    // no passive skill to look through.
    EXPECT_EQ((Lines{"CFightMgr::OnActionBegin", "CFightMgr::OnActionEnd", "CFightMgr::OnActionBegin",
                     "CFightMgr::OnActionEnd"}),
              calls());
    EXPECT_EQ(0, eventsOf(13));
}

TEST_F(FightFlow, GuideTipsAtRoundStart) {
    // Own round 1: its kind-2 tip; round 2 has only a kind-3 tip.
    guidetest::Guide guide("10001", {{"DFT", "1Guide_Tip"}, {"RST", "1Guide_Other|2Guide_Round|Guide_NoRound"}});
    mgr->ProcessMyRound();
    // The second list also has an entry for round 1, yet only one box opens, so the tip from the
    // first list takes precedence.
    EXPECT_EQ((Lines{"Guide_Tip, 25, , , 1, null, false"}), boxtest::boxes());
    // Closed between rounds so that the next check sees only what the next round opens.
    boxtest::closeAll();
    mgr->ProcessMyRound();
    EXPECT_EQ((Lines{"Guide_Round, 21, , , 0, null, false"}), boxtest::boxes());
    boxtest::closeAll();
    mgr->ProcessMyRound();
    EXPECT_TRUE(boxtest::boxes().empty()) << "an entry without its round is skipped";
}

TEST_F(FightFlow, RoundEndAndTimer) {
    senttest::RecordSends sends;
    mgr->OnMyRoundEnd();
    EXPECT_TRUE(linesOf("send gamelogic.fight.pvp_round_over").empty()) << "PvE sends nothing";
    mgr->SetFightMode(3);
    mgr->OnMyRoundEnd();
    EXPECT_EQ((Lines{"send gamelogic.fight.pvp_round_over null"}), linesOf("send gamelogic.fight.pvp_round_over"));
    // The timer ends the own side's expired timed buffs only.
    for (int side = 0; side < kelvo::kFightSides; ++side) mgr->GetFightInfo(side).buffs.push_back(timedBuff(side));
    testsupport::ScopedManualClock clock;
    // Exactly the end time of both buffs. The own one goes because the end is inclusive, while the
    // rival's stays although it is just as old.
    kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(500.0);
    mgr->Process(1.0f);
    EXPECT_TRUE(mgr->GetFightInfo(0).buffs.empty());
    EXPECT_EQ(1u, mgr->GetFightInfo(1).buffs.size());
}

TEST_F(FightFlow, TransEventRaisesTheEvent) {
    mgr->TransEvent(12, 1);
    mgr->TransEvent(11, 0);
    EXPECT_EQ((Lines{"12 1", "11 0"}), events.lines);
}

TEST_F(FightFlow, OperQuitTextsPerMode) {
    tiptest::TipStage tips(tiptest::kWithScene);
    // Drops texts loaded earlier, so the next lookup reads the file written below. The release at
    // the end of the test does the same for whatever runs next.
    kelvo::CStringMgr::Release();
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "ini/strRes.ini",
                       "header\nSTR_FIGHT_GUIDE_QUIT_ERROR=guide\nSTR_FIGHT_QUIT_MSG_BOSS=boss\n"
                       "STR_FIGHT_QUIT_MSG_ENDLESS=endless\nSTR_FIGHT_QUIT_MSG_PVE=pve\nSTR_FIGHT_QUIT_MSG_PVP=pvp\n");
    struct Case {
        int mode, act;
        const char* text;
    };
    // In mode 1 the act mode picks the text. Mode 2 has no text of its own but still opens the
    // box, with an empty message.
    for (const Case& c :
         {Case{1, 2, "boss"}, Case{1, 1, "endless"}, Case{1, 0, "pve"}, Case{3, 0, "pvp"}, Case{2, 0, ""}}) {
        mgr->SetFightMode(c.mode);
        mgr->SetActMode(c.act);
        freshJournal();
        kelvo::CFightMgr::OnOperQuit();
        EXPECT_EQ((Lines{std::string("built-in, 16, ") + c.text + ", , 0, null, true"}), boxtest::boxes()) << c.mode;
        boxtest::closeAll();
    }
    freshJournal();
    // On the guide map quitting is refused: a tip appears and no box is opened.
    kelvo::GameSingleton::shareGameSingleton()->setIsInNewMap(true);
    kelvo::CFightMgr::OnOperQuit();
    EXPECT_EQ((Lines{"Tip guide"}), tiptest::shown());
    EXPECT_TRUE(boxtest::boxes().empty());
    kelvo::CStringMgr::Release();
}

TEST_F(FightFlow, QuitShowsTheInterludeOnlyAfterAFirstWin) {
    testsupport::ScopedFileFolders folders;
    // The section name is the gate set in each case, so a text for gate 1005 exists every time and
    // only result, pass time and act decide whether it is shown.
    shelltest::putFile(folders.resources(), "ini/interlude.ini", "[1005]\ntext=x\n");
    CIniMgr::GetInstance()->Reload("ini/interlude.ini");
    struct Case {
        int result, passTime, act;
        Lines calls;
    };
    // A result of 0 is a win and a pass time of 0 means the gate was not passed before. Changing
    // either one skips the interlude and leaves the fight scene directly.
    const Case cases[] = {
        {0, 0, 0, {"InterludeLayer::create 1005", "InterludeLayer::MakeSureShowMe true, false"}},
        {0, 3, 0, {"at 17, 0, 0 back 17"}},
        {1, 0, 0, {"at 17, 0, 0 back 17"}},
        {1, 0, 1, {"at 17, 0, 0 back -"}},  // back to the world map it came from
    };
    kelvo::InterludeLayer interlude;
    for (const Case& c : cases) {
        // Set again for each case because Quit clears the gate along with the save.
        mgr->SetGateFootPrint(1005);
        mgr->SetFightResultType(c.result);
        mgr->SetPassTime(c.passTime);
        mgr->SetActMode(c.act);
        freshJournal();
        kelvo::GameSingleton::shareGameSingleton()->setShowAssess(true);
        stubs::setAnswer("InterludeLayer::create", static_cast<void*>(&interlude));
        navtest::start({17, 38});
        const navtest::Shown fight;
        mgr->Quit();
        Lines calls = linesOf("InterludeLayer");
        // The place is added only after a scene change. The interlude case expects two lines and
        // no place, which also proves that the fight scene is still up.
        if (fight.switched()) calls.push_back(navtest::where());
        EXPECT_EQ(c.calls, calls) << c.result << " " << c.passTime << " " << c.act;
        EXPECT_EQ(-1, mgr->GetGateFootPrint()) << "the save is cleared";
        EXPECT_FALSE(kelvo::GameSingleton::shareGameSingleton()->canShowAssess());
    }
    CIniMgr::GetInstance()->Reload("ini/interlude.ini");
}

TEST_F(FightFlow, ReturnToWorldPerCase) {
    // Each case starts on the flag "back to area" set and no clouds; the map
    // kind follows the gate (above 9999 the guide map), whatever it was.
    struct Case {
        int differentGate;
        bool newMapBefore;
        int result, gate;
        bool newMap, backToArea;
        int clouds;
        const char* scene;
    };
    // Gate 10001 turns the guide map on and clears the way back to the area, won or lost. Among
    // the small gates, 12 keeps that flag while 4 and 0 clear it. Clouds appear only after a win
    // outside the guide map with no different gate set, and their 9 equals the record pass id
    // given below. A different gate of 4 leads to scene 54 instead of 17.
    const Case cases[] = {
        {4, false, 0, 12, false, true, 0, "at 54, 0, 0 back 17"},
        {0, false, 0, 10001, true, false, 0, "at 17, 0, 0 back 17"},
        {0, false, 1, 10001, true, false, 0, "at 17, 0, 0 back 17"},
        {0, false, 0, 12, false, true, 9, "at 17, 0, 0 back 17"},
        {0, false, 0, 4, false, false, 9, "at 17, 0, 0 back 17"},
        {0, false, 1, 0, false, false, 0, "at 17, 0, 0 back 17"},
        {0, true, 0, 0, false, false, 9, "at 17, 0, 0 back 17"},
    };
    for (const Case& c : cases) {
        freshJournal();
        kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
        game->setDifferentGate(c.differentGate);
        game->setIsInNewMap(c.newMapBefore);
        game->setCurPassId(c.gate);
        game->setRecordPassId(9);
        game->setGameBackToArea(true);
        mgr->SetFightResultType(c.result);
        traces.clear();
        navtest::start({17, 38});
        mgr->ReturnToWorld();
        const std::string label = std::to_string(c.differentGate) + " " + std::to_string(c.result) + " " +
                                  std::to_string(c.gate) + (c.newMapBefore ? " new" : "");
        EXPECT_EQ(c.scene, navtest::where()) << label;
        EXPECT_EQ(c.newMap, game->getIsInNewMap()) << label;
        EXPECT_EQ(c.backToArea, game->getGameBackToArea()) << label;
        EXPECT_EQ(c.clouds, game->getRunCloudNum()) << label;
        EXPECT_EQ(c.gate, game->getCurPassId()) << label;
        EXPECT_EQ((Lines{"ReturnToWorld Begin", "ReturnToWorld End"}), traces);
    }
}

TEST_F(FightFlow, MessagesAreBuiltOnceWithTheirRoutes) {
    // The first GetInstance built the fourteen messages; each registered once.
    EXPECT_EQ(mgr, kelvo::CFightMgr::GetInstance());
    // Release keeps the instance: the same pointer comes back, and the routes must not be
    // registered a second time.
    mgr->Release();
    EXPECT_EQ(mgr, kelvo::CFightMgr::GetInstance());
    std::map<std::string, int> routes;
    // Counting by route catches both mistakes: a route registered twice gives 2, and one that is
    // absent gives 0 when it is looked up.
    for (auto* delegate : qk::qkNetManager::shareNetManager()->receiveDelegates()) ++routes[delegate->m_route];
    for (const char* route :
         {"gamelogic.fight.rebirth", "gamelogic.fight.pve_result_save", "gamelogic.fight.pvp_fighter_info",
          "onGetFightInfo", "onFightInfo", "onFightPVPStart", "gamelogic.fight.pvp_action", "onFightPVP_Action",
          "gamelogic.fight.pvp_round_over", "onFightPVP_RoundOver", "onFightPVP_Pause", "gamelogic.fight.pvp_surrender",
          "onFightPVP_Result", "onRaceRewards"})
        EXPECT_EQ(1, routes[route]) << route;
}

// The board link and the deferred round need a board on a running scene.
class FightFlowBoard : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        fixture.SetUp();
        board = new kelvo::ChessBoard(6, 7, 90, 90);
        scene->addChild(board->getBoardPicture());
        // Level and experience must be in place before the board is attached, since attaching is
        // what stores them as the values at the start of the fight.
        kelvo::GameSingleton::shareGameSingleton()->setUserLevel(23);
        kelvo::GameSingleton::shareGameSingleton()->setUserExp(1234.5);
        fixture.mgr->OnInitChessBoard(6, 7, board);
    }
    void TearDown() override {
        // The board is detached first, so the manager holds no pointer to it when it is released
        // on the next line.
        fixture.mgr->OnInitChessBoard(6, 7, nullptr);
        // The scene was given only the board's picture, so the reference from new belongs to this
        // fixture and is dropped here.
        board->release();
        fixture.TearDown();
        RunningSceneFixture::TearDown();
    }
    // The outer class already has a test base, so the flow fixture is used as a member. It needs
    // an empty TestBody to be created at all, the using lines open its protected members, and its
    // SetUp and TearDown must be called by hand because the framework runs only the outer ones.
    struct Inner : FlowFixture {
        void TestBody() override {}
        using FlowFixture::addSkill;
        using FlowFixture::freshJournal;
        using FlowFixture::linesOf;
        using FlowFixture::mgr;
        using FlowFixture::SetUp;
        using FlowFixture::TearDown;
    } fixture;
    kelvo::ChessBoard* board = nullptr;
};

TEST_F(FightFlowBoard, AttachingStoresTheStartAndRunsTheTimer) {
    kelvo::CFightMgr* mgr = fixture.mgr;
    EXPECT_EQ(23, mgr->GetOrgUserLevel());
    EXPECT_DOUBLE_EQ(1234.5, mgr->GetOrgUserExp());
    EXPECT_TRUE(mgr->IsLoading());
    // Row times seven columns plus column: 2 * 7 + 6 = 20.
    EXPECT_EQ(20, mgr->GetChessBoardPointIndex(2, 6));
    board->SetMovingSteps(4);
    EXPECT_EQ(4, mgr->getCurAct());
    // The timer ticks every second: an expired timed buff ends at the tick.
    std::vector<kelvo::FIGHT_BUFF>& buffs = mgr->GetFightInfo(0).buffs;
    // No end time is set, and the default one is already due, so the buff lasts just until the
    // timer next looks.
    kelvo::FIGHT_BUFF buff;
    buff.effect.buffKind = 2;
    buffs.push_back(buff);
    run(1.05f);
    EXPECT_TRUE(buffs.empty()) << "the first tick";
    buffs.push_back(buff);
    // The runs add up to 1.05, 1.95 and 2.05 seconds, so this one stops just short of the second
    // tick and the last one crosses it.
    run(0.9f);
    EXPECT_EQ(1u, buffs.size()) << "between ticks";
    run(0.1f);
    EXPECT_TRUE(buffs.empty()) << "the second tick";
    mgr->OperStart();
    EXPECT_FALSE(mgr->IsLoading());
}

TEST_F(FightFlowBoard, ASceneSkillThatKeepsTheBoardBusyDefersTheRound) {
    kelvo::CFightMgr* mgr = fixture.mgr;
    fixture.addSkill(4001, "1:0:0=0:2001:0", 0);
    kelvo::MonsterGroupDB group;
    group.monster_group_skill_id = 4001;
    // Start round 1 makes the scene skill fire in the very first round, before the player's part
    // of it.
    group.moster_group_skill_start_round = 1;
    mgr->OnUpdateMonsterGroup(&group);
    // The board must be busy before the round begins, because the manager looks at its state after
    // the scene skill and then holds the player's round back.
    board->setState(kelvo::kGameSkillEffect);
    mgr->OnRoundBegin();
    EXPECT_EQ(0, mgr->GetFightRound(0)) << "the player's round waits";
    mgr->OnChessBoardStateChanged();
    EXPECT_EQ(0, mgr->GetFightRound(0)) << "still busy";
    // No call to the manager is needed here: setting the state notifies it, and the waiting round
    // runs inside this line.
    board->setState(kelvo::kGamePlaying);
    EXPECT_EQ(1, mgr->GetFightRound(0)) << "resumed by the board's state change";
    // The waiting round is used up when it resumes, so a further notice from an idle board must
    // not start another.
    mgr->OnChessBoardStateChanged();
    EXPECT_EQ(1, mgr->GetFightRound(0)) << "once";
}

}  // namespace
