// The end of a PvE fight: the report's message bodies (read from the
// message journal), the reply, the stars, the revival and its price.
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"

#include "Classes/shell/ui/BoxTestSupport.h"

#include "Classes/shell/NavigationTestSupport.h"

#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/fight/FightMgrFlowSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/net/NetJson.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "base/qkAvlTree.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "net/messages/NetFightRebirth.h"
#include "net/data/SceneData.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/GatePointConfig.h"
#include "world/GuideStepLayer.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using fighttest::FlowFixture;
using Lines = std::vector<std::string>;
using netjson::parse;

constexpr int kGate = 204;
constexpr const char* kRequest = "send gamelogic.fight.pve_result_save ";
constexpr const char* kFlags = " flags 4";

// Fixture for the end of a fight at gate 204. The tests call CFightMgr and then read what it left
// in the journal, the events and the traces, so the order of calls is checked by position in those
// lists.
class FightResult : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        mgr->SetGateFootPrint(kGate);
        mgr->SetMonsterGroupIndex(2);
        // -1 stands for no result yet. Cases in which the report must be skipped check that it is
        // still -1 afterwards.
        mgr->SetFightResultType(-1);
        freshJournal();
    }
    // The report goes out through the one send seam.
    senttest::RecordSends m_sends;
    // The gate's assessment text in the scene data the singleton answers.
    void gateAssess(const char* text) {
        // The config is filed in the scene data under the gate id written as text, so a second
        // call for the same gate has to go through this same key.
        kelvo::passIdConfig* pass = kelvo::passIdConfig::create();
        pass->assess = text;
        kelvo::GameSingleton::shareGameSingleton()->getSceneData()->getPassIdTree()->setObject(std::to_string(kGate),
                                                                                               pass);
    }

    // The bodies sent with the PvE result message.
    static Lines bodies() {
        Lines out;
        for (const std::string& line : linesOf(kRequest)) {
            // A journal line is the request, the JSON body and then the flags. linesOf matches the
            // request, but the flags are cut off by length alone, so kFlags has to be exactly as
            // long as what the journal appends.
            const std::string body = line.substr(std::string(kRequest).size());
            out.push_back(body.substr(0, body.size() - std::string(kFlags).size()));
        }
        return out;
    }
    // Position of the first journal line that equals the whole text, or -1 when there is none. Two
    // positions tell which call came first.
    static int indexOf(const std::string& line) {
        const Lines all = stubs::journal();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == line) return static_cast<int>(i);
        return -1;
    }
    // A revival priced at 1.75 x the energy cost.
    static bool loadCostScript() {
        // The global object is reset first so that no formula of an earlier script stays beside
        // this one. If the reset fails, the script is not run and the caller's assertion stops the
        // test.
        return engine::ScriptHost::shared().resetGlobal() &&
               engine::ScriptHost::shared().runScriptText(
                   "var formula = { reviveCost: function (x) { return x * 1.75; } };", "cost.js");
    }
    // The fight's gate in the gate table, at energy cost 6.
    void addGate() {
        kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
        gate->pass_id = kGate;
        gate->energy_cost = 6;
        mgr->AddPassInfo(gate);
    }
    void setHp(float hp, float maxHp) {
        // The arguments are side, attribute, value type, unit and value. Attribute 6 is the
        // maximum HP and attribute 1 the current HP, both set here as plain values (type 1) on
        // unit 0 of the player's side.
        fighttest::setFightValue(0, 6, 1, 0, maxHp);
        fighttest::setFightValue(0, 1, 1, 0, hp);
    }
};

TEST_F(FightResult, MessageBodiesByTypeAndActMode) {
    struct Case {
        const char* name;
        int type, act;
        const char* body;
        bool compared;  // the trial's run report before the message
    };
    // Result type 0 is a win; 1 and 2 both send the short body with result 1. A win adds the
    // statistics and the score. In act mode 1, the trial run, assess is 0 although 4 rounds would
    // earn 3 stars elsewhere.
    const Case cases[] = {
        {"lost", 2, 0, R"({"pass_id":204,"progress":2,"result":1})", false},
        {"gave up", 1, 0, R"({"pass_id":204,"progress":2,"result":1})", false},
        {"won", 0, 0,
         R"({"ach":{"combo":3},"append_gold":{"average_clean":50,"clean_gems":37,"rounds":4},"assess":3,)"
         R"("pass_id":204,"pass_node":6,"pass_sorce":950,"progress":2,"result":0})",
         false},
        {"won the trial run", 0, 1,
         R"({"ach":{"combo":3,"endless":2},"append_gold":{"average_clean":50,"clean_gems":37,"rounds":4},)"
         R"("assess":0,"pass_id":204,"pass_node":6,"pass_sorce":950,"progress":2,"result":0})",
         true},
        {"lost the trial run", 2, 1, R"({"pass_id":204,"progress":2,"result":1})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->SetActMode(c.act);
        mgr->SetFightResultType(-1);
        mgr->GetFightInfo(0).round = 4;
        mgr->StatisticsClear();
        mgr->StatisticsUpdate(11, 84);  // 84 x 100 / 42 = 200, over 4 rounds 50
        mgr->StatisticsUpdate(12, 37);
        // This renews the game singleton as well, so the answers, the assessment text and the
        // energy below must be set after it or they would be lost.
        freshJournal();
        stubs::setAnswer("CAchievementMgr::GenerateFightStatisticsInfo", R"({"combo":3})");
        // The settlement score comes from the gate manager's formula.
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
            "var formula = this.formula || {}; formula.battleReward = function () { return 950.5; };", "score.js"));
        stubs::setAnswer("CustomizeChallengeMgr::getSelectGroup", 6LL);
        gateAssess("8|12");
        kelvo::GameSingleton::shareGameSingleton()->setEnergyNum(33);
        mgr->ReportFightResult(c.type);
        // The script answers 950.5 and the body carries 950, so the score loses its fraction on
        // the way into the message.
        EXPECT_EQ((Lines{c.body}), bodies());
        EXPECT_EQ(c.type, mgr->GetFightResultType());
        EXPECT_EQ(c.type == 0 ? 1 : 0, mgr->GetFightResult().won);
        EXPECT_EQ(33, mgr->GetOrgUserEnergy());
        EXPECT_EQ(0, indexOf("CGalleryMgr::BackupCollectStatus")) << "the gallery backs up first";
        const int compare = indexOf("CustomizeChallengeMgr::compare 2, true");
        // A missing call has position -1, which would also pass the "less than" check, so its
        // presence is checked first.
        if (c.compared) {
            EXPECT_GE(compare, 0);
            EXPECT_LT(compare, indexOf(kRequest + std::string(c.body) + kFlags));
        } else {
            EXPECT_EQ(-1, compare);
        }
        // Stars are stored for a win outside the trial run: 4 rounds against "8|12" give 3. In the
        // other cases the renewed singleton still answers 0.
        EXPECT_EQ(c.type == 0 && c.act == 0 ? 3 : 0, kelvo::GameSingleton::shareGameSingleton()->findAssess(204))
            << "the stars of the gate";
        EXPECT_EQ(kGate, mgr->GetGateFootPrint()) << "the save stays until the reply";
    }
    // Only PvE fights report.
    mgr->SetActMode(0);
    // In fight mode 3 the report leaves the journal empty and the result type at -1. The act mode
    // went back to 0 first, so the fight mode alone decides here.
    mgr->SetFightMode(3);
    mgr->SetFightResultType(-1);
    freshJournal();
    mgr->ReportFightResult(0);
    EXPECT_TRUE(stubs::journal().empty());
    EXPECT_EQ(-1, mgr->GetFightResultType());
}

TEST_F(FightResult, WorldBossFightsReportToTheBossOnly) {
    // Act mode 2 sends the result to WorldBossMgr and not into the PvE message. The boss is side
    // 1; a loss reports its remaining HP, 250000, while a win reports 0 whatever HP is still set.
    mgr->SetActMode(2);
    fighttest::setFightValue(1, 1, 1, 0, 250000.0f);
    struct Case {
        int type;
        Lines calls;
    };
    const Case cases[] = {
        {1, {"WorldBossMgr::ReportGiveUp"}},
        {2, {"WorldBossMgr::OnBossFightEnd 250000"}},
        {0, {"WorldBossMgr::OnBossFightEnd 0"}},
        {3, {}},
    };
    for (const Case& c : cases) {
        freshJournal();
        mgr->ReportFightResult(c.type);
        EXPECT_EQ(c.calls, stubs::journal()) << c.type;
        // The result type is not stored on this path. Type 3 matches none of the outcomes and
        // makes no call.
        EXPECT_EQ(-1, mgr->GetFightResultType()) << c.type;
    }
}

TEST_F(FightResult, ChatGuideAndTheGuideStepOfAWin) {
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "ini/info.ini", "[Chat]\nOpenAfterPass=204\n");
    CIniMgr::GetInstance()->Reload("ini/info.ini");
    // Guide 9 runs before each case.
    struct Case {
        const char* name;
        int type, current;
        const char* pending;  // the guide text of the login reply
        int notifyStep;
        int guideAfter;
    };
    // The guide text is a list split by colons, with 1 for a pending item. The chat guide is the
    // fifth item and guide step 7 the seventh.
    const char* const chat = "0:0:0:0:1";
    const char* const seventh = "0:0:0:0:0:0:1";
    // The chat guide needs its pending item and a current gate below 204, so 203 ends guide 9
    // (area 0) and 204 leaves it; a lost fight does this too. The guide step needs a win and its
    // own pending item, and then moves the area from 9 to 7.
    const Case cases[] = {
        // The chat guide is finished: the layer is reset.
        {"chat gate passed", 2, 203, chat, 0, 0},
        {"gate not beyond the current", 2, 204, chat, 0, 9},
        {"no chat item", 2, 203, "", 0, 9},
        {"won with a guide step", 0, 204, seventh, 7, 7},
        {"won with a step not pending", 0, 204, "", 7, 9},
        {"lost with a guide step", 2, 204, seventh, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJournal();  // a fresh singleton too
        kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
        game->setCurPassId(static_cast<int>(c.current));
        game->setGuideStep(c.pending);
        game->getGuideStepContent()->setGuideArea(9);
        // Kept in a named string, declared before guide, so the pointer from c_str() stays valid
        // for as long as guide exists.
        const std::string step = std::to_string(c.notifyStep);
        guidetest::Guide guide("10001", {{"NotifyGuideStep", step.c_str()}});
        mgr->ReportFightResult(c.type);
        EXPECT_EQ(c.guideAfter, game->getGuideStepContent()->getGuideArea());
    }
    CIniMgr::GetInstance()->Reload("ini/info.ini");
}

TEST_F(FightResult, TheReplyEndsTheFight) {
    kelvo::SupportBag support;
    // The lent hero starts with 2 uses. This bag stands outside the loop so that its count can be
    // checked after both replies have been handled.
    support.AddSupportHeroes(parse(R"([{"id": 12, "hero_id": 101, "slot_id": 3, "use_num": 2}])"));
    testsupport::LogRecorder logs;
    struct Case {
        const char* name;
        int result;
        const char* reply;
        Lines calls;
        Lines events;
        const char* analytics;
        int passAfter;
    };
    // A full reply brings the next gate, the achievements and the lent hero that was used; a bare
    // reply must end the fight as well. The analytics line names 204, the gate that was fought,
    // and not the 205 of the reply.
    const Case cases[] = {
        {"won",
         0,
         R"({"pass_id": 205, "ach": {"a": 1}, "help_del": [12]})",
         {"CAchievementMgr::OnAchiFlush {\"a\":1}"},
         {"25 0"},
         "Analytics_FinishStage [204]",
         205},
        {"lost, bare reply", 2, "{}", {"at 17, 0, 0 back 17"}, {}, "Analytics_FailStage [204]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->SetGateFootPrint(kGate);
        mgr->SetFightResultType(c.result);
        freshJournal();
        // The singleton's bag holds the same heroes: their uses carry over the cases.
        kelvo::GameSingleton::shareGameSingleton()->getSupportBag()->getSupportHeroTree()->initWithTree(
            support.getSupportHeroTree());
        events.lines.clear();
        logs.clear();
        navtest::start({17, 38});  // the fight, entered from the world map
        // Created after the start, so that switched() below tells what the reply did and not how
        // the fight was entered.
        const navtest::Shown fight;
        mgr->OnReceiveFightResult(parse(c.reply));
        Lines calls = linesOf("CAchievementMgr");
        // Leaving the fight pushes nothing.
        if (fight.switched()) calls.push_back(navtest::where());
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(c.events, events.lines);
        // The bare reply has no pass_id, so the current gate stays at the 0 of the renewed
        // singleton.
        EXPECT_EQ(c.passAfter, kelvo::GameSingleton::shareGameSingleton()->getCurPassId());
        EXPECT_EQ(-1, mgr->GetGateFootPrint()) << "the save goes with the reply";
        EXPECT_TRUE(logs.contains(c.analytics));
    }
    ASSERT_NE(nullptr, support.GetSupportHeroInfo(12));
    // Hero 12 is listed in help_del by the won reply and not by the bare one, so its 2 uses drop
    // to 1 and not to 0.
    EXPECT_EQ(1, support.GetSupportHeroInfo(12)->use_num) << "one use of the lent hero is gone";
}

TEST_F(FightResult, AssessmentStars) {
    struct Case {
        const char* text;
        int act, rounds, stars;
    };
    // The text is two round limits: up to 8 rounds give 3 stars, 9 to 12 give 2, more give 1. A
    // limit that is 0, missing or not a number gives 0 stars, and so does the trial run (act 1). A
    // third part is ignored.
    const Case cases[] = {
        {"8|12", 0, 0, 3},  {"8|12", 0, 8, 3}, {"8|12", 0, 9, 2}, {"8|12", 0, 12, 2},
        {"8|12", 0, 13, 1}, {"0|12", 0, 5, 0}, {"8|0", 0, 5, 0},  {"8", 0, 5, 0},
        {"", 0, 5, 0},      {"x|12", 0, 5, 0}, {"8|12", 1, 5, 0}, {"8|12|3", 0, 10, 2},
    };
    for (const Case& c : cases) {
        // The renewed singleton holds no stars of the case before, so the saved value checked
        // below was not left over from it.
        freshJournal();
        gateAssess(c.text);
        mgr->SetActMode(c.act);
        mgr->GetFightInfo(0).round = c.rounds;
        EXPECT_EQ(c.stars, mgr->Assess()) << c.text << " act " << c.act << " rounds " << c.rounds;
        EXPECT_EQ(c.stars, kelvo::GameSingleton::shareGameSingleton()->findAssess(204)) << c.text << " saved";
    }
}

TEST_F(FightResult, AverageFirstScreenClearOverAFullBoard) {
    struct Case {
        int pieces, rounds, average;
    };
    // The average is pieces x 100 / 42 cells / rounds in whole numbers: 21 pieces are 50, over 4
    // rounds 12, and 41 pieces are 97. Zero rounds give the same 50 as one round, so there is no
    // division by zero.
    for (const Case& c : {Case{21, 0, 50}, Case{21, 4, 12}, Case{21, 1, 50}, Case{41, 1, 97}, Case{0, 3, 0}}) {
        mgr->StatisticsClear();
        mgr->StatisticsUpdate(11, c.pieces);
        mgr->GetFightInfo(0).round = c.rounds;
        EXPECT_EQ(c.average, mgr->GetAveFirstScrClean()) << c.pieces << " in " << c.rounds;
    }
}

TEST_F(FightResult, FillUpHpComparesWhatTheBarShows) {
    struct Case {
        float hp, maxHp, percent;
        bool changed;
        float after;
    };
    // 99.2 of 100 counts as full, which fits a bar that rounds up: both show 100, while rounding
    // to the nearest would show 99. The HP then stays at 99.2 and no event goes out.
    const Case cases[] = {
        {99.2f, 100, 0, false, 99.2f},
        {80, 100, 0, true, 100},
        {100, 100, 0.5f, true, 150},  // the effective maximum
        {100, 100, 0, false, 100},
    };
    for (const Case& c : cases) {
        setHp(c.hp, c.maxHp);
        // Type 2 is the share added to the plain value, so 0.5 raises a maximum of 100 to 100 x
        // 1.5 = 150. It is written in each case, because the 0.5 of one case would otherwise last
        // into the next.
        fighttest::setFightValue(0, 6, 2, 0, c.percent);
        events.lines.clear();
        traces.clear();
        EXPECT_EQ(c.changed, mgr->FillUpHp()) << c.hp;
        EXPECT_FLOAT_EQ(c.after, plain(0, 1, 0)) << c.hp;
        EXPECT_EQ(c.changed ? Lines{"0 0"} : Lines{}, events.lines) << c.hp;
        // The fill's own line, then the value change's.
        EXPECT_EQ(c.changed ? "同步血量到血量上限\n" : "", traces.empty() ? "" : traces.front()) << c.hp;
    }
}

TEST_F(FightResult, PlayerDeadAtTheTolerance) {
    struct Case {
        float hp;
        bool dead;
    };
    // The limit lies between 0.00005 and 0.001: a rest of HP too small to matter is dead, and so
    // is a negative value. An exact test against 0 would fail the first case.
    for (const Case& c : {Case{0.00005f, true}, Case{0.001f, false}, Case{0, true}, Case{-3, true}, Case{1, false}}) {
        fighttest::setFightValue(0, 1, 1, 0, c.hp);
        EXPECT_EQ(c.dead, mgr->IsPlayerDead()) << c.hp;
    }
}

TEST_F(FightResult, RebirthKeepsTheRound) {
    // Slot 2's active skill costs 30 energy at any level.
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    ASSERT_TRUE(
        engine::ScriptHost::shared().runScriptText("function cal_hero_formula(id, lv) { return 30; }", "hero.js"));
    addSkill(601, "1:1:0=0:1001:1", 0);
    addCard(1, 1, 100, 5, 2);
    // The two cards add up to 160 HP, which the revival has to restore in full. The second card
    // carries the active skill, so its unit is the one whose energy is checked.
    addCard(2, 2, 60, 5, 2)->heroDB.active_skill_id = 601;
    mgr->LoadMyTeamHeroes();
    kelvo::FIGHT_INFO& own = mgr->GetFightInfo(0);
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "energy filled" : "energy empty");
        // Loads the side anew for each pass, as the revival of the pass before changed it. The
        // round and the buff are set after the load, so what becomes of them is the work of
        // Rebirth.
        mgr->LoadFightInfoWithHeroes(0, false);
        own.round = 5;
        own.buffs.push_back(kelvo::FIGHT_BUFF());
        fighttest::setFightValue(0, 1, 1, 0, 0.0f);
        // 12 lies between the two outcomes, so filling to 30 and emptying to 0 both show as a
        // change.
        fighttest::setFightValue(0, 2, 1, 2, 12.0f);
        ASSERT_TRUE(mgr->IsPlayerDead());
        events.lines.clear();
        traces.clear();
        mgr->Rebirth(fill);
        EXPECT_EQ(5, mgr->GetFightRound(0));
        EXPECT_FLOAT_EQ(160, plain(0, 1, 0));
        EXPECT_FLOAT_EQ(160, plain(0, 6, 0));
        EXPECT_FLOAT_EQ(fill ? 30 : 0, plain(0, 2, 2));
        EXPECT_TRUE(own.buffs.empty());
        EXPECT_FALSE(mgr->IsPlayerDead());
        // The buffs' clear (9) comes first, the revival (10) last.
        ASSERT_FALSE(events.lines.empty());
        EXPECT_EQ("9 0", events.lines.front());
        EXPECT_EQ("10 0", events.lines.back());
        // The traces were cleared just before Rebirth, so a line that casts skill 3001 at level 1
        // comes from the revival and not from loading the team.
        bool passiveCast = false;
        for (const std::string& line : traces)
            if (line.find("释放技能 3001 等级 1") != std::string::npos) passiveCast = true;
        EXPECT_TRUE(passiveCast) << "the passive skill runs again";
    }
}

TEST_F(FightResult, RebirthCostAndRequest) {
    ASSERT_TRUE(loadCostScript());
    // The price needs the gate's entry: without one it is 0, and with energy cost 6 it is 6 x 1.75
    // = 10.5, cut to 10. The game's own script then replaces the formula and gives 12 for the same
    // gate.
    EXPECT_EQ(0, mgr->GetRebirthCost()) << "no gate entry";
    addGate();
    EXPECT_EQ(10, mgr->GetRebirthCost()) << "floor of 10.5";
    ASSERT_TRUE(formulatest::loadGameScript());
    EXPECT_EQ(12, mgr->GetRebirthCost());
    freshJournal();
    mgr->RequestRebirth();
    EXPECT_EQ((Lines{"NetFightRebirth::request"}), stubs::journal());
}

TEST_F(FightResult, TheMessagesRepliesReachTheManager) {
    ASSERT_TRUE(loadCostScript());
    addGate();
    addCard(1, 1, 100, 5, 2);
    mgr->LoadMyTeamHeroes();
    mgr->LoadFightInfoWithHeroes(0, false);
    testsupport::LogRecorder logs;
    // The test owns the one reference that new gives and hands it back with release(). The same
    // message object takes the three replies in turn.
    kelvo::NetFightRebirth* rebirth = new kelvo::NetFightRebirth();
    struct Case {
        const char* reply;
        bool revived;
    };
    // The HP is set to 0 before each reply. A result of 1 alone revives; 0 and a missing field
    // leave the player dead, without the revival event and without a purchase in the log. The
    // purchase is logged at 10.00, the price already cut to a whole number.
    for (const Case& c : {Case{R"({"result": 0})", false}, Case{"{}", false}, Case{R"({"result": 1})", true}}) {
        fighttest::setFightValue(0, 1, 1, 0, 0.0f);
        events.lines.clear();
        logs.clear();
        Json::Value reply = parse(c.reply);
        rebirth->netReceiveHandle(reply);
        EXPECT_EQ(c.revived, !mgr->IsPlayerDead()) << c.reply;
        EXPECT_EQ(c.revived, !events.lines.empty() && events.lines.back() == "10 0") << c.reply;
        EXPECT_EQ(c.revived, logs.contains("Analytics_BuyItemWithECoin [10010] [1] [10.00]")) << c.reply;
    }
    rebirth->release();
    // The result message's reply is the manager's.
    kelvo::NetFightPVEResultSave* result = new kelvo::NetFightPVEResultSave();
    // The reply is handled according to the stored result type, so a win is set first; 25 0 is the
    // event a won fight sends.
    mgr->SetFightResultType(0);
    freshJournal();
    events.lines.clear();
    Json::Value reply = parse(R"({"pass_id": 205})");
    result->netReceiveHandle(reply);
    EXPECT_EQ(205, kelvo::GameSingleton::shareGameSingleton()->getCurPassId());
    EXPECT_EQ((Lines{"25 0"}), events.lines);
    result->release();
}

TEST_F(FightResult, FirstPassRewardBox) {
    struct Case {
        const char* drops;
        Lines boxes;
    };
    // Each reward's icon of "Reward_Resource" stands in the box, in order.
    const Case cases[] = {
        {R"({"pass_reward": ["A", "B"]})",
         {"Fight_FirstPassReward, 26, , , 0, null, false", "Reward_Resource at -82", "Reward_Resource at 83"}},
        {R"({"pass_reward": ["4:101:2", 7]})",
         {"Fight_FirstPassReward, 26, , , 0, null, false", "Reward_Resource at -82", "Reward_Resource at 83"}},
        {R"({"pass_reward": ["1:5", "7", "4:101:2"]})",
         {"Fight_FirstPassReward, 26, , , 0, null, false", "Reward_Resource at -126", "Reward_Resource at 0",
          "Reward_Resource at 126"}},
        {R"({"pass_reward": []})", {}},
        {R"({"pass_reward": {"a": 1}})", {}},
        {"{}", {}},
    };
    testsupport::ScopedFileFolders folders;
    shelltest::putFile(folders.resources(), "ini/ui_element.ini", "[Reward_Resource]\nNodeType=1\n");
    // The config table is shared and already loaded, so the section written above counts from this
    // reload on.
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    // Each entry takes one place whatever it holds: "A", 7 and "4:101:2" all show an icon. Two
    // entries stand at -82 and 83, three at -126, 0 and 126. An empty list, an object or no
    // pass_reward opens no box.
    for (const Case& c : cases) {
        mgr->SetMonsterDrop(parse(c.drops));
        freshJournal();
        mgr->PopFirstPassReward(nullptr);
        Lines boxes = boxtest::boxes();
        for (kelvo::ConfirmLayer* box : boxtest::open()) {
            for (unsigned i = 0; i < box->getChildrenCount(); ++i) {
                auto* child = static_cast<engine::Node*>(box->getChildren()->objectAtIndex(i));
                // A child is recognised by the config section that belongs to its id. Children
                // without a section or with another one are passed over, and the cast to int below
                // drops the fraction of the position.
                const char* section = ui->GetNodeConfig(child->id());
                if (section && std::string(section) == "Reward_Resource")
                    boxes.push_back(std::string(section) + " at " +
                                    std::to_string(static_cast<int>(child->getPosition().x)));
            }
        }
        EXPECT_EQ(c.boxes, boxes) << c.drops;
        // Boxes left open would be counted again in the next case.
        boxtest::closeAll();
    }
    // The empty file and the reload take the test's section out of the shared table while the test
    // folder is still in place.
    shelltest::putFile(folders.resources(), "ini/ui_element.ini", "");
    CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
}

}  // namespace
