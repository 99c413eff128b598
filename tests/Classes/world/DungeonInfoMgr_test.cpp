// The gate manager as tables: the gate list per source mode (discount,
// states, the tutorial sections, the pass-gift window), the selection and
// its moves, the boss records of odd replies, the stars of a map point, the
// friend rank and the score updates, the settlement score. Numbers derived
// by hand; requests read from the message journal.
#include <gtest/gtest.h>

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "net/data/SceneData.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/PlayerInfo.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"
#include "world/DungeonInfoMgr.h"
#include "world/GatePointConfig.h"
#include "world/GateScrollLayer.h"
#include "world/SelectGateLayer.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::DungeonInfoMgr;
using Lines = std::vector<std::string>;

// World 1, point 101: gates 1001 to 1003 at costs 7, 10 and 1 (listed out of
// order); point 102: gates 1004 and 1005; point 103 (only the boss test's,
// whose records stay for the process): 1011 to 1013.
constexpr const char* kScene = R"({"1":{"sub_scene":{"1":{"sub_scene":{
  "101":{"sub_scene":{"1003":{"pass_id":1003,"energy_cost":1,"pass_name":"c"},
                      "1001":{"pass_id":1001,"energy_cost":7,"pass_name":"a"},
                      "1002":{"pass_id":1002,"energy_cost":10,"pass_name":"b"}}},
  "102":{"sub_scene":{"1004":{"pass_id":1004,"energy_cost":3},"1005":{"pass_id":1005,"energy_cost":3}}},
  "103":{"sub_scene":{"1011":{"pass_id":1011},"1012":{"pass_id":1012},"1013":{"pass_id":1013}}}}}}}})";

// The gaps are deliberate input for the gate list cases: there is no section 2, section 1 names no
// pictures, section 3 names both, and section 4 has neither pictures nor a cost. What a section
// lacks shows up as a default picture or a cost of 0.
constexpr const char* kGuideIni =
    "[GuidePassId_1]\npass_id=10001\npass_type=1\npass_name=first\nenergy_cost=7\nmonster_group=4,5,6\n"
    "[GuidePassId_3]\npass_id=10003\npass_name=third\nbackground_pic=bg3.png\npass_icon=hero_3.png\nenergy_cost=2\n"
    "[GuidePassId_4]\npass_id=10004\npass_name=fourth\n";

// Every test starts at point 101 in mode 2 with pass 1001 cleared, which makes 1002 the next gate
// and 1003 a locked one. The manager is shared by all tests and its boss records survive reset, so
// tests that count records measure from the size they find.
class DungeonInfoTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::shared().setSearchPaths({m_folders.writable(), ""});
        std::filesystem::create_directories(m_folders.writable() + "ini");
        testsupport::writeFile(m_folders.writable() + "ini/guideMapInfo.ini", kGuideIni);
        // The ini manager keeps tables it has read, so the file just written is only sure to be
        // seen after a reload.
        CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
        // Purged before the setters below, because they write into the object that
        // shareGameSingleton hands out. Purging later would throw their values away.
        kelvo::GameSingleton::purgeGameSingleton();
        shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
        game()->setWorldSceneId(1);
        game()->setAreaSceneId(101);
        game()->setDifferentGate(2);
        game()->setCurPassId(1001);
        mgr()->reset();
        mgr()->clearGateLayer();
        navtest::start({17});
        // A running scene for the dialog, whose moves run on its nodes.
        director()->runWithScene(engine::Scene::create());
        frame(0);
        // Comes last in the set-up, so that whatever starting the scene and the first frame wrote
        // does not count as output of the test.
        stubs::resetJournal();
    }
    void TearDown() override {
        mgr()->clearGateLayer();
        mgr()->clearGateInfo();
        mgr()->reset();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
        // Pooled objects are destroyed here, while the engine is still up. A dialog's destructor
        // calls back into the manager, so it should not be left to run after the engine's own
        // tear-down.
        engine::AutoreleasePool::current().drain();
        EngineFixture::TearDown();
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    static DungeonInfoMgr* mgr() { return DungeonInfoMgr::GetInstance(); }
    static void vip(bool on) { stubs::setAnswer("CVipMgr::GetVipStatus", on ? 1LL : 0LL); }
    // "<pass> state <s> cost <c>[ activity] <name> <picture> <face>" per gate.
    static Lines gates() {
        Lines out;
        // The blanks are written even around empty parts. A gate without pictures therefore ends
        // in two blanks, as in "1001 state 3 cost 5 a  ", and a gate without a name has two blanks
        // after its cost.
        for (const kelvo::GatePointConfig* g : mgr()->getGateInfo())
            out.push_back(std::to_string(g->pass_id) + " state " + std::to_string(g->state) + " cost " +
                          std::to_string(g->energy_cost) + (g->activity ? " activity" : "") + " " + g->pass_name + " " +
                          g->background_pic + " " + g->monster_face);
        return out;
    }
    static Lines sends() {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        return out;
    }
    // A boss reply as the link delivers it: the request echoed.
    static void bossReply(const std::string& ids, const std::string& members) {
        Json::Value reply = netjson::parse("{" + members + "}");
        // The echoed ids, not the reply's members, decide which gates get a record: an id listed
        // here without a member still yields one with monster 0. Tests can therefore pass ids and
        // members that do not match.
        reply["_request"]["pass_id"] = ids;
        mgr()->s2c_boss(reply);
    }
    static std::string boss(const kelvo::BOSSINFO& b) {
        return std::to_string(b.pass_id) + ": " + std::to_string(b.monster_id) + " skill " +
               std::to_string(b.monster_skill_id) + " type " + std::to_string(b.monster_type) + " armour " +
               std::to_string(b.monster_armor) + " " + b.monster_name + " " + b.pic_res;
    }
    // The records appended since the list held from (it is never emptied).
    static Lines bossesSince(size_t from) {
        Lines out;
        const std::vector<kelvo::BOSSINFO>& all = mgr()->getBossList();
        for (size_t i = from; i < all.size(); ++i) out.push_back(boss(all[i]));
        return out;
    }
    // Opens the (stand-in) dialog with bosses for the point's three gates.
    void openDialog() {
        // The request has to come first: it builds the gate list and sets the selection. The
        // dialog opens only when the reply arrives, and only with the world map current.
        mgr()->c2s_boss();
        bossReply("1001|1002|1003", R"("1001":{"monster_table":[{"monster_id":1}]},"1002":{},"1003":{})");
        ASSERT_NE(nullptr, mgr()->getGateLayer());
    }

    testsupport::ScopedFileFolders m_folders;
    senttest::RecordSends m_sends;
    // Scene 17 stands for the world map, where a boss reply may open the dialog. Scene 25 is any
    // other scene, used to show that the same reply opens nothing there.
    navtest::StandIns<17, 25> m_standIns;
};

TEST_F(DungeonInfoTest, GateListPerSourceMode) {
    struct Case {
        const char* name;
        int mode;
        bool vip;
        int curPass;
        int guideArea;
        Lines gates;
    };
    // On a map point the state follows from the id and the current pass: up to it 3, exactly one
    // above it 2, higher still 1. With pass 1002 current, 1002 has state 3 and 1003 has state 2.
    // The tutorial rows do not follow this rule: their gates have state 2, except the fourth,
    // which stays at 1 until the current pass reaches 10003.
    const Case cases[] = {
        {"a map point with VIP: 7 x 0.8 = 5.6 gives 5, 10 gives 8, 1 gives 0; sorted by id",
         2,
         true,
         1001,
         0,
         {"1001 state 3 cost 5 a  ", "1002 state 2 cost 8 b  ", "1003 state 1 cost 0 c  "}},
        {"without VIP the costs stand",
         2,
         false,
         1001,
         0,
         {"1001 state 3 cost 7 a  ", "1002 state 2 cost 10 b  ", "1003 state 1 cost 1 c  "}},
        {"plain integer comparison with the next gate",
         2,
         false,
         1002,
         0,
         {"1001 state 3 cost 7 a  ", "1002 state 3 cost 10 b  ", "1003 state 2 cost 1 c  "}},
        {"tutorial area 1: one gate, no discount",
         1,
         true,
         10000,
         1,
         {"10001 state 2 cost 7 first scene_bg_newplayer.png hero_20012.png"}},
        {"tutorial area 2 without a section: pass 0 and the default pictures",
         1,
         false,
         10000,
         2,
         {"0 state 2 cost 0  scene_bg_newplayer.png hero_20012.png"}},
        {"tutorial area 3 before gate 10003 is cleared: the fourth gate locked",
         1,
         false,
         10002,
         3,
         {"10003 state 2 cost 2 third bg3.png hero_3.png",
          "10004 state 1 cost 0 fourth scene_bg_newplayer.png hero_20012.png"}},
        {"tutorial area 3 from 10003 on",
         1,
         false,
         10003,
         3,
         {"10003 state 2 cost 2 third bg3.png hero_3.png",
          "10004 state 2 cost 0 fourth scene_bg_newplayer.png hero_20012.png"}},
        {"tutorial area 4: no gates", 1, false, 10003, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vip(c.vip);
        game()->setDifferentGate(c.mode);
        game()->setCurPassId(c.curPass);
        game()->setGuideAreaId(c.guideArea);
        // Reads the mode, pass and tutorial area set just above, so those must come first. It
        // replaces the list instead of adding to it: nothing is cleared between the rounds, and
        // the last case expects an empty list right after one with two gates.
        mgr()->InitialGateInfo();
        EXPECT_EQ(c.gates, gates());
    }
}

TEST_F(DungeonInfoTest, PassGiftGatesOfTheAreaWhoseWindowIsOpen) {
    // Four entries that differ in one respect each. The window "0:24" covers the whole day and
    // "0:0" none of it, so the result does not depend on when the test runs. Gate 3001 drops out
    // by its window and 3003 by its area; 3002 and 3000 remain and come out sorted.
    game()->setPassGiftJson(netjson::parse(R"([
        {"pass_id":3002,"area_id":2,"time":"0:24","energy_cost":7,"pass_name":"open"},
        {"pass_id":3001,"area_id":2,"time":"0:0","energy_cost":7,"pass_name":"closed window"},
        {"pass_id":3003,"area_id":1,"time":"0:24","energy_cost":7,"pass_name":"other area"},
        {"pass_id":3000,"area_id":2,"time":"0:24","energy_cost":10,"pass_name":"also"}])"));
    game()->setDifferentGate(4);
    game()->setPassGiftAreaId(2);
    vip(true);
    kelvo::PlayerInfo* bar = game()->getPlayerInfo();
    // Made fully visible first, so that the 0 read afterwards can only come from building the
    // list.
    bar->setOpacity(255);
    mgr()->InitialGateInfo();
    // The discount applies here too: 10 x 0.8 gives 8, and 7 x 0.8 = 5.6 is cut to 5. Both gates
    // have state 2 although the current pass is 1001, so the order of map passes does not lock
    // them.
    EXPECT_EQ((Lines{"3000 state 2 cost 8 activity also  ", "3002 state 2 cost 5 activity open  "}), gates());
    EXPECT_EQ(0, bar->getOpacity()) << "the head-up display is hidden";

    // The pass-gift map keeps a selection that is still valid.
    mgr()->c2s_boss();
    EXPECT_EQ(1, mgr()->getSelectPass());
    // The reply opens the dialog, whose strip the move below shifts. Only after that move does the
    // selection differ from the default 1, which is what makes the check for a kept selection
    // meaningful.
    bossReply("3000|3002", R"("3000":{},"3002":{})");
    mgr()->passMove(false);
    ASSERT_EQ(0, mgr()->getSelectPass());
    stubs::resetJournal();
    // Asks for every gate of the list again, although both were answered before. Only c2s_pass
    // leaves out bosses that are already held.
    mgr()->c2s_boss();
    EXPECT_EQ(0, mgr()->getSelectPass()) << "no reselect in mode 4";
    EXPECT_EQ((Lines{R"(send gamelogic.main.getPassInfo {"pass_id":"3000|3002"})"}), sends());
}

TEST_F(DungeonInfoTest, SelectionMovesWithinThePlayableGates) {
    vip(false);
    game()->setCurPassId(1002);  // 1001, 1002 passed, 1003 playable
    mgr()->c2s_boss();
    EXPECT_EQ(2, mgr()->getMaxSelect());
    EXPECT_EQ(2, mgr()->getSelectPass()) << "the newest playable gate";
    EXPECT_EQ((Lines{R"(send gamelogic.main.getPassInfo {"pass_id":"1001|1002|1003"})"}), sends());
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr) << "no dialog before the bosses";

    bossReply("1001|1002|1003", R"("1001":{"monster_table":[{"monster_id":1}]},"1002":{},"1003":{})");
    ASSERT_NE(nullptr, mgr()->getGateLayer());
    EXPECT_EQ((Lines{R"(send gamelogic.main.getPassInfo {"pass_id":"1001|1002|1003"})", "ChatMgr::setVisible false"}),
              stubs::journal());
    kelvo::SelectGateLayer* open = mgr()->getGateLayer();
    EXPECT_TRUE(open->isOpened());

    stubs::resetJournal();
    // "<selection> moving|still" after each move; the strip takes 0.15 s.
    struct Step {
        bool next;
        const char* after;
    };
    // The start is index 2, the highest playable one. A move past either end leaves the selection
    // alone and does not start the strip, hence "still"; a real move changes the selection at once
    // and blocks further moves until the strip has arrived.
    const Step steps[] = {
        {true, "2 still"},                                             // at the last playable gate
        {false, "1 moving"}, {false, "0 moving"}, {false, "0 still"},  // at the first
        {true, "1 moving"},
    };
    for (const Step& s : steps) {
        mgr()->passMove(s.next);
        EXPECT_EQ(s.after, std::to_string(mgr()->getSelectPass()) + (open->canMovePass() ? " still" : " moving"));
        // Longer than the strip's 0.15 s, so each step begins with the strip at rest. With a
        // shorter run the next move would be refused and the expected sequence would no longer
        // hold.
        run(0.2f);
    }
    // While the strip moves a second move changes nothing.
    mgr()->passMove(false);
    mgr()->passMove(false);
    EXPECT_EQ(0, mgr()->getSelectPass());
    run(0.2f);
    EXPECT_EQ(Lines{}, sends()) << "every boss is known";

    // A map point reselects the newest playable gate on every boss request;
    // the reply refreshes the open dialog.
    mgr()->c2s_boss();
    EXPECT_EQ(2, mgr()->getSelectPass());
    stubs::resetJournal();
    bossReply("1001|1002|1003", R"("1001":{},"1002":{},"1003":{})");
    EXPECT_EQ(Lines{}, stubs::journal()) << "no second dialog";
    EXPECT_EQ(open, mgr()->getGateLayer());
}

TEST_F(DungeonInfoTest, NoPlayableGateLeavesTheSelectionUnset) {
    // With 0 as the current pass the next gate would be 1, and the point's gates start at 1001. So
    // none is playable, and both the upper limit and the selection are -1.
    game()->setCurPassId(0);  // every gate above the next one: locked
    mgr()->c2s_boss();
    EXPECT_EQ(-1, mgr()->getMaxSelect());
    EXPECT_EQ(-1, mgr()->getSelectPass());
    bossReply("1001|1002|1003", R"("1001":{},"1002":{},"1003":{})");
    ASSERT_NE(nullptr, mgr()->getGateLayer());
    // The forward move is the telling one: from -1 it would lead to index 0, which exists in the
    // list but is locked.
    for (bool next : {false, true}) {
        stubs::resetJournal();
        mgr()->passMove(next);
        EXPECT_EQ(-1, mgr()->getSelectPass()) << "a locked gate is never selected";
        EXPECT_EQ(Lines{}, stubs::journal());
    }
    EXPECT_EQ(0, mgr()->getBossInfo().pass_id) << "no selection, no boss";
    stubs::resetJournal();
    // Without a selection there is no gate to ask for, so nothing may be sent, not even a request
    // with pass 0.
    mgr()->c2s_pass();
    EXPECT_EQ(Lines{}, sends());
}

TEST_F(DungeonInfoTest, BossRecordsOfOneTwoAndNoMonsters) {
    // Point 103 is used by this test alone, because boss records stay for the whole process and
    // gates answered elsewhere would not be appended again. Pass 1011 makes 1012, index 1, the
    // selected gate.
    game()->setAreaSceneId(103);
    game()->setCurPassId(1011);
    mgr()->c2s_boss();  // selection 1: gate 1012
    stubs::resetJournal();
    navtest::start({25});
    testsupport::LogRecorder log;
    const size_t before = mgr()->getBossList().size();
    // Six ids go in and five records come out, since "x1" is no number and is skipped. The armour
    // belongs to the gate and not to the monster, so 1013 keeps its 42 with an empty table. The
    // name "%s%n" must come out unchanged, as text from a reply is data and never a format string.
    bossReply("1011|1012|1013|1014|x1|1016",
              R"("1011":{"monster_armor":40,"monster_table":[{"monster_id":11,"monster_skill_id":5,"monster_type":2,)"
              R"("monster_name":"one","pic_res":"b11.png"}]},)"
              R"("1012":{"monster_armor":41,"monster_table":[{"monster_id":21},{"monster_id":22,"monster_name":"%s%n",)"
              R"("pic_res":"b22.png"},{"monster_id":23}]},)"
              R"("1013":{"monster_armor":42,"monster_table":[]},"1014":{"monster_table":{"monster_id":9}},)"
              R"("x1":{"monster_table":[{"monster_id":99}]})");
    EXPECT_EQ((Lines{"1011: 11 skill 5 type 2 armour 40 one b11.png", "1012: 22 skill 0 type 0 armour 41 %s%n b22.png",
                     "1013: 0 skill 0 type 0 armour 42  ", "1014: 0 skill 0 type 0 armour 0  ",
                     "1016: 0 skill 0 type 0 armour 0  "}),
              bossesSince(before))
        << "one monster: the first; more: the second; none, no array or a missing member: monster 0";
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr) << "off the world map nothing opens";
    EXPECT_TRUE(log.contains("gate information came off the world map"));
    EXPECT_EQ(Lines{}, stubs::journal());
    // Both getters follow the selection: index 1 is gate 1012, whose record took the second of its
    // three monsters, number 22.
    EXPECT_EQ("b22.png", mgr()->getBossIcon());
    EXPECT_EQ(22, mgr()->getBossInfo().monster_id);

    // A second reply for gates already held appends nothing.
    bossReply("1012", R"("1012":{"monster_table":[{"monster_id":77}]})");
    EXPECT_EQ(before + 5, mgr()->getBossList().size());
    EXPECT_EQ(22, mgr()->getBossInfo().monster_id);
    // An error or an empty reply is ignored.
    bossReply("1015", R"("error":"busy","1015":{"monster_table":[{"monster_id":5}]})");
    mgr()->s2c_boss(Json::Value());
    EXPECT_EQ(before + 5, mgr()->getBossList().size());

    // A known boss is not asked for again; an unknown one alone.
    stubs::resetJournal();
    mgr()->c2s_pass();
    EXPECT_EQ(Lines{}, sends());
    // With 1013 cleared no gate of the point is next in line. Passed gates can be selected too, so
    // the selection falls on the last one, index 2.
    game()->setCurPassId(1013);
    mgr()->c2s_boss();  // selection 2: gate 1013, held with monster 0
    stubs::resetJournal();
    mgr()->c2s_pass();
    EXPECT_EQ(Lines{}, sends()) << "a record without a monster is not asked for again";
    // The request expected below depends on gate 1005 having no record. No boss reply in these
    // tests names it; since records are never dropped, a test that answered 1005 earlier in the
    // process would make the send disappear.
    game()->setAreaSceneId(102);
    game()->setCurPassId(1004);
    mgr()->c2s_boss();  // selection 1: gate 1005, never answered
    // c2s_boss has just sent its own request for the whole point. Clearing the journal leaves only
    // what c2s_pass adds.
    stubs::resetJournal();
    mgr()->c2s_pass();
    EXPECT_EQ((Lines{R"(send gamelogic.main.getPassInfo {"pass_id":"1005"})"}), sends());
}

TEST_F(DungeonInfoTest, StarsOfAMapPoint) {
    game()->saveAssess(1001, 3);
    game()->saveAssess(1002, 1);
    game()->saveAssess(1003, 2);  // locked: not counted
    struct Case {
        int curPass, point, earned, maximum;
    };
    // Each gate that is not locked adds 3 to the maximum and its stored stars to the sum. With
    // pass 1001, gates 1001 and 1002 count: 3 + 1 = 4 of 6. With pass 1002, gate 1003 joins them:
    // 6 of 9. Point 102 gives 0 of 0 while 1004 is locked, then 0 of 3 and 0 of 6 as its two gates
    // open. An unknown point gives 0 of 0.
    const Case cases[] = {{1001, 101, 4, 6}, {1000, 101, 3, 3}, {1002, 101, 6, 9}, {1002, 102, 0, 0},
                          {1003, 102, 0, 3}, {1004, 102, 0, 6}, {1001, 999, 0, 0}};
    for (const Case& c : cases) {
        game()->setCurPassId(c.curPass);
        // The point is passed in and need not be the current area, which stays 101 throughout,
        // also for the rows that ask about 102 and 999.
        EXPECT_EQ(std::make_pair(c.earned, c.maximum), mgr()->getAreaAspr(c.point)) << c.curPass << " " << c.point;
    }
}

TEST_F(DungeonInfoTest, RankAmongFriendsBeforeAndAfterAFight) {
    game()->SetUserId(7);
    mgr()->c2s_boss();  // gate 1002 selected
    // The rank is the place in the gate's list, counted from 1. Role 7 stands second here, so
    // recordRank stores 2 as the rank before the fight.
    mgr()->s2c_rank(netjson::parse(
        R"({"1002":[{"role_id":1,"score":300,"name":"A"},{"role_id":7,"score":200},{"role_id":2,"score":100}]})"));
    mgr()->recordRank();
    EXPECT_FALSE(mgr()->isDisplayRankChange());
    EXPECT_EQ(2, mgr()->getRank());
    mgr()->s2c_rank(netjson::parse(R"({"1002":[{"role_id":7,"score":350},{"role_id":1,"score":300}]})"));
    EXPECT_TRUE(mgr()->isDisplayRankChange()) << "2 before, 1 after";
    EXPECT_EQ(1, mgr()->getRank());
    // A reply with content replaces the whole table, so the earlier list of gate 1002 is gone
    // although this reply only speaks of 1001.
    mgr()->s2c_rank(netjson::parse(R"({"1001":[{"role_id":1,"score":300}]})"));
    mgr()->recordRank();
    EXPECT_FALSE(mgr()->isDisplayRankChange());
    EXPECT_EQ(1, mgr()->getRank()) << "no list for the gate: first";
    mgr()->s2c_rank(netjson::parse(R"({"1002":[{"role_id":1},{"role_id":2}]})"));
    // Called although its result is not needed: each getRank in this test is read after recordRank
    // or isDisplayRankChange, not straight after a reply. Role 7 is missing from a list of two,
    // which gives 2 + 1 = 3.
    mgr()->isDisplayRankChange();
    EXPECT_EQ(3, mgr()->getRank()) << "absent: after the whole list";
}

// "<role> <score> lv <level>[ sent] <name>" per entry.
Lines scores(const std::vector<kelvo::DUNGEONINFO>& list) {
    Lines out;
    for (const kelvo::DUNGEONINFO& e : list)
        out.push_back(std::to_string(e.role_id) + " " + std::to_string(e.score) + " lv " + std::to_string(e.level) +
                      (e.isSend ? " sent " : " ") + e.name);
    return out;
}
Lines gateScores(int passId) {
    const auto& all = DungeonInfoMgr::GetInstance()->getDungeonInfo();
    const auto found = all.find(passId);
    // "none" means that the gate has no list at all, while an empty result means a list without
    // entries. The steps below rely on the difference for gate 1005.
    return found == all.end() ? Lines{"none"} : scores(found->second);
}

TEST_F(DungeonInfoTest, FriendScoreUpdates) {
    // The totals are sorted by score on arrival, so role 2 with 600 comes before role 1 with 500
    // although the reply names role 1 first. The gate lists from s2c_rank keep the order in which
    // they were sent.
    mgr()->s2c_total(netjson::parse(R"([{"role_id":1,"score":500,"level":3,"isSend":true,"name":"A"},
        {"role_id":2,"score":600,"level":4,"name":"B"}])"));
    mgr()->s2c_rank(netjson::parse(R"({"1002":[{"role_id":2,"score":90,"name":"B"},{"role_id":1,"score":80}],
        "x":[{"role_id":5}],"12a":[{"role_id":5}],"1003":[]})"));
    EXPECT_EQ((Lines{"2 600 lv 4 B", "1 500 lv 3 sent A"}), scores(mgr()->getFriendRank()));
    EXPECT_EQ((Lines{"2 90 lv 0 B", "1 80 lv 0 "}), gateScores(1002)) << "the array's order";
    // The two entries are 1002 and 1003. The empty array of 1003 still creates a list, while "x"
    // and "12a" create none; reading only the leading digits of "12a" would have added a gate 12.
    EXPECT_EQ(2u, mgr()->getDungeonInfo().size()) << "names that are no whole integers are skipped";

    // One change and the complete state expected after it. The steps run on the same lists and
    // build on each other, so inserting, removing or reordering one changes the expected lines of
    // all that follow.
    struct Step {
        const char* name;
        std::function<void()> call;
        Lines totals;
        Lines gate1002;
        Lines gate1005;
    };
    const Step steps[] = {
        {"a friend improved: 500 + 40 in total, 95 on the gate",
         [] {
             // The total grows by total_add, 500 + 140 = 640, which puts role 1 ahead of 600. On
             // the gate new_score replaces the old value: 95 for 80, which moves it above 90. The
             // level changes in the totals only, and the names already held stay, so "A2" appears
             // nowhere.
             mgr()->s2c_update(netjson::parse(
                 R"({"role_id":1,"pass_id":1002,"level":5,"new_score":95,"total_add":140,"role_name":"A2"})"));
         },
         {"1 640 lv 5 sent A", "2 600 lv 4 B"},
         {"1 95 lv 0 ", "2 90 lv 0 B"},
         {"none"}},
        {"an unknown friend on a new gate",
         [] {
             // Role 9 is not among the totals, and an update does not add it there, so its
             // total_add has no effect. The gate had no list yet and gets one with this entry.
             mgr()->s2c_update(netjson::parse(
                 R"({"role_id":9,"pass_id":1005,"level":2,"new_score":30,"total_add":30,"role_name":"N"})"));
         },
         {"1 640 lv 5 sent A", "2 600 lv 4 B"},
         {"1 95 lv 0 ", "2 90 lv 0 B"},
         {"9 30 lv 2 N"}},
        {"a total past int's range is clamped",
         [] {
             // 600 + 2147483647 does not fit an int. Without the clamp the sum could wrap to a
             // negative number and drop the friend to the end. The missing role_name leaves the
             // new gate entry without a name.
             mgr()->s2c_update(
                 netjson::parse(R"({"role_id":2,"pass_id":1005,"level":4,"new_score":10,"total_add":2147483647})"));
         },
         {"2 2147483647 lv 4 B", "1 640 lv 5 sent A"},
         {"1 95 lv 0 ", "2 90 lv 0 B"},
         {"9 30 lv 2 N", "2 10 lv 4 "}},
        {"a new friend's scores: onto the lists that exist",
         [] {
             // The new scores are sorted in and not just appended: 91 lands between 95 and 90, and
             // the total of 700 between the clamped one and 640. The empty array for 1005 leaves
             // that list as it was.
             mgr()->s2c_add(netjson::parse(R"({"friend_pass":{"1002":[{"role_id":4,"score":91,"name":"C"}],
                 "1007":[{"role_id":4,"score":5}],"1005":[]},"total_pass":[{"role_id":4,"score":700,"name":"C"}]})"));
         },
         {"2 2147483647 lv 4 B", "4 700 lv 0 C", "1 640 lv 5 sent A"},
         {"1 95 lv 0 ", "4 91 lv 0 C", "2 90 lv 0 B"},
         {"9 30 lv 2 N", "2 10 lv 4 "}},
        {"an empty total_pass changes nothing",
         [] {
             // The 99 would lead gate 1002 if it were taken. An empty total_pass makes the whole
             // reply count for nothing, its gate scores included.
             mgr()->s2c_add(netjson::parse(R"({"friend_pass":{"1002":[{"role_id":6,"score":99}]},"total_pass":[]})"));
         },
         {"2 2147483647 lv 4 B", "4 700 lv 0 C", "1 640 lv 5 sent A"},
         {"1 95 lv 0 ", "4 91 lv 0 C", "2 90 lv 0 B"},
         {"9 30 lv 2 N", "2 10 lv 4 "}},
        {"a deleted friend leaves every list",
         [] { mgr()->delFriendInfo(2); },
         {"4 700 lv 0 C", "1 640 lv 5 sent A"},
         {"1 95 lv 0 ", "4 91 lv 0 C"},
         {"9 30 lv 2 N"}},
        {"an empty friend_pass or total_pass keeps the lists",
         [] {
             mgr()->s2c_rank(Json::Value(Json::objectValue));
             mgr()->s2c_total(Json::Value(Json::arrayValue));
             mgr()->s2c_total(Json::Value());
         },
         {"4 700 lv 0 C", "1 640 lv 5 sent A"},
         {"1 95 lv 0 ", "4 91 lv 0 C"},
         {"9 30 lv 2 N"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.call();
        EXPECT_EQ(s.totals, scores(mgr()->getFriendRank()));
        EXPECT_EQ(s.gate1002, gateScores(1002));
        EXPECT_EQ(s.gate1005, gateScores(1005));
    }

    // The energy gift goes to the friend at the index and marks it at once.
    stubs::resetJournal();
    // Two totals are left, so index 0 is role 4 with 700, index 2 is the first one past the end
    // and -1 lies before the start. The mark is set without waiting for a reply.
    mgr()->c2s_send(0);
    mgr()->c2s_send(2);
    mgr()->c2s_send(-1);
    EXPECT_EQ((Lines{R"(send gamelogic.friend.sendEnergy {"to_role_id":4})"}), sends()) << "outside the totals: none";
    EXPECT_EQ((Lines{"4 700 lv 0 sent C", "1 640 lv 5 sent A"}), scores(mgr()->getFriendRank()));

    mgr()->reset();
    EXPECT_EQ(Lines{}, scores(mgr()->getFriendRank()));
    EXPECT_TRUE(mgr()->getDungeonInfo().empty());
    EXPECT_EQ(1, mgr()->getRank());
}

TEST_F(DungeonInfoTest, TheDialogIsHeldWhileRememberedAndForgottenOnlyByItself) {
    openDialog();
    kelvo::SelectGateLayer* first = mgr()->getGateLayer();
    // Keeps the old dialog alive beyond its replacement. The two addresses can then be compared,
    // since the new dialog cannot reuse the memory of the old one, and the old destructor runs
    // only after the fresh dialog is remembered. If that destructor cleared the pointer without
    // comparing, the fresh dialog would be forgotten.
    first->retain();
    mgr()->updateGateLayer();
    kelvo::SelectGateLayer* fresh = mgr()->getGateLayer();
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(first, fresh);
    EXPECT_FALSE(first->isOpened());
    first->release();  // the old dialog's destructor: setNullptr(old)
    EXPECT_EQ(fresh, mgr()->getGateLayer()) << "the fresh dialog is still remembered";
    // Drops the references of the autorelease pool. A dialog held by nobody else would be
    // destroyed here and the manager's pointer would dangle.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(fresh, mgr()->getGateLayer()) << "the manager holds it";
    mgr()->clearGateLayer();
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr);

    // An empty gate list reopens nothing.
    openDialog();
    // The gates are removed while the dialog is open. updateGateLayer then still closes the old
    // dialog but has nothing to show in a new one, so the manager ends up holding none.
    mgr()->clearGateInfo();
    mgr()->updateGateLayer();
    EXPECT_TRUE(mgr()->getGateLayer() == nullptr);
}

TEST_F(DungeonInfoTest, BackToTheWorldMapWithoutAWorldLayerOnlySetsTheStorageState) {
    // Without a world layer there is nothing to hand control back to, and the call must cope with
    // the null pointer. The storage state is set all the same, to the 16 that returning from the
    // area map also leaves.
    mgr()->setWorldScene(nullptr);
    mgr()->toWorldLayer();
    EXPECT_EQ(16, game()->getStorageState());
    EXPECT_EQ(Lines{}, stubs::journal());
}

TEST_F(DungeonInfoTest, TutorialReaderReadsTheMonsterGroups) {
    kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
    kelvo::GateScrollLayer::loadPassInfo(gate, "GuidePassId_1");
    EXPECT_EQ(10001, gate->pass_id);
    EXPECT_EQ(1, gate->pass_type);
    ASSERT_EQ(3u, gate->monster_group->count());
    // Set by hand after the load, so that the assignment below has a state and an activity mark to
    // carry over besides what the section supplied.
    gate->state = 3;
    gate->activity = true;
    kelvo::GatePointConfig copy;
    copy = *gate;
    EXPECT_EQ(3, copy.state);
    EXPECT_TRUE(copy.activity);
    // The three entries come from "4,5,6" in the section. The assignment has to bring the group
    // along as well, not only the plain numbers.
    EXPECT_EQ(3u, copy.monster_group->count());
}

// The formula receives statistics 5 to 8, the rounds, statistics 12 and 9,
// then the first-screen average, the gate's cost and the group index (all 0
// here): seven digits in that order, so the float stays exact.
TEST_F(DungeonInfoTest, SettlementScoreFromTheFightStatistics) {
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    // Starts from an empty script state, so that a formula object left by another test cannot
    // answer in place of the one defined next.
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
        "var formula = { battleReward: function (a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) {"
        " if (a8 || a9 || a10) return -5;"
        " return [a1, a2, a3, a4, a5, a6, a7].reduce(function (s, a) { return s * 10 + a; }, 0) + 0.75; } };",
        "reward.js"));
    fight->StatisticsClear();
    // Statistic 12 is the sixth argument and 9 the seventh, so their digits 6 and 7 show a swap of
    // the two. The fifth digit is the round count, where 0 counts as 1. Together this gives
    // 1234167, and the added 0.75 shows that the result is cut and not rounded. A float holds
    // 1234167.75 exactly, since its steps are 0.125 at that size.
    const int values[][2] = {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {12, 6}, {9, 7}};
    for (const auto& v : values) fight->StatisticsUpdate(v[0], v[1]);
    fight->GetFightInfo(0).round = 0;  // counts as 1
    EXPECT_EQ(1234167, mgr()->getAspt()) << "digits in the argument order, rounded down";

    // Replaces only the function; the formula object from the first script is still there. 1e12
    // lies far above 2147483647, and converting such a value to int is undefined in C++, so the
    // score has to become 0 before the conversion.
    ASSERT_TRUE(
        engine::ScriptHost::shared().runScriptText("formula.battleReward = function () { return 1e12; };", "big.js"));
    testsupport::LogRecorder log;
    EXPECT_EQ(0, mgr()->getAspt()) << "out of int's range";
    EXPECT_TRUE(log.contains("settlement score"));
    // A case of its own, because every ordered comparison with NaN is false: a check that only
    // asks whether the value is too large or too small would let it through.
    ASSERT_TRUE(
        engine::ScriptHost::shared().runScriptText("formula.battleReward = function () { return NaN; };", "nan.js"));
    EXPECT_EQ(0, mgr()->getAspt());
    // The fight manager and the script host are shared with other tests, so the statistics and the
    // replaced formula are cleared before leaving.
    fight->StatisticsClear();
    engine::ScriptHost::shared().resetGlobal();
}

}  // namespace
