// World-boss and trial messages on a loopback link: what each request
// writes, and which manager each reply reaches; the boss report acts on the
// report it answers, on the scene it was made on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "net/messages/NetGoddessTestedFight.h"
#include "net/messages/NetGoddessTestedLineup.h"
#include "net/messages/NetGoddessTestedRank.h"
#include "net/messages/NetGoddessTestedRole.h"
#include "net/messages/NetOnPassWorldUp.h"
#include "net/messages/NetOnWorldBoss.h"
#include "net/messages/NetPassWorldPassEnter.h"
#include "net/messages/NetPassWorldRanks.h"
#include "net/messages/NetRolePassWorld.h"
#include "net/messages/NetSetRolePassWorld.h"
#include "net/messages/NetWorldBoss.h"
#include "support/TestSupport.h"

namespace {

using nettest::ClientMessage;
using sociallink::PushRow;
using sociallink::Row;

// Drives the world-boss and trial message objects over one scripted link and compares what they
// journal, show and enter with expected lists. A table row goes through the base's run: the call
// is made, its send is compared, the reply is given under the same request id, and seen() collects
// the effects. Tests that need two reports in flight, or a scene change between send and reply,
// take those steps by hand. The base keeps the made objects and releases them in TearDown, so the
// pointers here own nothing.
class WorldBossTest : public sociallink::SocialLinkTest {
protected:
    void SetUp() override {
        // The base opens the link and clears the effects, so it goes before the message objects
        // are made.
        SocialLinkTest::SetUp();
        boss = make<kelvo::NetWorldBoss>();
        enter = make<kelvo::NetPassWorldPassEnter>();
        report = make<kelvo::NetSetRolePassWorld>();
        ranks = make<kelvo::NetPassWorldRanks>();
        rewards = make<kelvo::NetRolePassWorld>();
        // No pointer is kept for these two: no test calls them, they are there to hear the pushes
        // that the Pushes test sends.
        make<kelvo::NetOnWorldBoss>();
        make<kelvo::NetOnPassWorldUp>();
        role = make<kelvo::NetGoddessTestedRole>();
        rank = make<kelvo::NetGoddessTestedRank>();
        lineup = make<kelvo::NetGoddessTestedLineup>();
        fight = make<kelvo::NetGoddessTestedFight>();
    }
    // The boss fight's scene, on top of the world-boss screen.
    void onBossFight() {
        // The last number is the running scene and the one before it is where a step back leads.
        // An unmoved game therefore reads "at 20, 0, 0 back 21", and one step back reads "at 21,
        // 0, 0 back 17".
        navtest::start({17, 21, 20});
        frame(0);
    }
    // clearEffects calls this after each journal reset, so a changed bossStage reaches the stub at
    // the next clearEffects and not at the moment it is assigned.
    void answers() override { stubs::setAnswer("WorldBossMgr::GetStageStatus", static_cast<long long>(bossStage)); }

    int bossStage = 3;
    kelvo::NetWorldBoss* boss = nullptr;
    kelvo::NetPassWorldPassEnter* enter = nullptr;
    kelvo::NetSetRolePassWorld* report = nullptr;
    kelvo::NetPassWorldRanks* ranks = nullptr;
    kelvo::NetRolePassWorld* rewards = nullptr;
    kelvo::NetGoddessTestedRole* role = nullptr;
    kelvo::NetGoddessTestedRank* rank = nullptr;
    kelvo::NetGoddessTestedLineup* lineup = nullptr;
    kelvo::NetGoddessTestedFight* fight = nullptr;
};

TEST_F(WorldBossTest, RequestsAndReplies) {
    // Both bodies are captured by reference in the rows below, so they must outlive the loop. The
    // expected lines hold them twice: as sent, and under "_request" in what the manager gets.
    const Json::Value lineupBody = netjson::parse(R"({"role_id":77})");
    const Json::Value fightBody = netjson::parse(R"({"act":2,"lineup":[1,2],"schedule":3,"sorce":900})");
    // The rows differ in how they treat "error": "enter" and "trial role" show it as a tip and
    // leave the manager out, while the boss screen, the lists and the trial rank go on to the
    // manager. The "%n%s" text must come out unchanged, which shows that it is not used as a
    // format.
    const Row rows[] = {
        {"boss screen",
         [&] { boss->request(); },
         {"send passWorld.pass.worldBoss null"},
         R"({"role":{"damage":5},"boss":{"hp":900}})",
         {"WorldBossMgr::OnRecevieMyInfo {\"damage\":5}", "WorldBossMgr::OnReceiveBossInfo {\"hp\":900}",
          "at 21, 0, 0 back 17"}},
        {"boss screen reads no error and hands on empty objects",
         [&] { boss->request(); },
         {"send passWorld.pass.worldBoss null"},
         R"({"error":"closed","role":"x","boss":[1]})",
         {"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}", "at 21, 0, 0 back 17"}},
        {"enter",
         [&] { enter->request(); },
         {"send passWorld.pass.enter null"},
         R"({"monster_list":[4]})",
         {"WorldBossMgr::OnRecevieEnterPass {\"monster_list\":[4]}", "at 16, 1, 0 back 17"}},
        {"enter refused",
         [&] { enter->request(); },
         {"send passWorld.pass.enter null"},
         R"({"error":"%n%s late"})",
         {"Tip %n%s late"}},
        {"rank list",
         [&] { ranks->request(); },
         {"send passWorld.pass.passWorldRanks null"},
         R"({"error":"e","ranks":[]})",
         {"WorldBossMgr::OnReceiveRankList {\"error\":\"e\",\"ranks\":[]}"}},
        {"reward list",
         [&] { rewards->request(); },
         {"send passWorld.pass.rolePassWorld null"},
         R"({"list":[1]})",
         {"WorldBossMgr::OnReceiveRewardList {\"list\":[1]}"}},
        {"trial role",
         [&] { role->request(); },
         {"send gamelogic.role.getRoleEndless null"},
         R"({"best":4})",
         {"CustomizeChallengeMgr::s2c_role {\"best\":4}"}},
        {"trial role refused",
         [&] { role->request(); },
         {"send gamelogic.role.getRoleEndless null"},
         R"({"error":"no trial"})",
         {"Tip no trial"}},
        {"trial rank",
         [&] { rank->request(); },
         {"send gamelogic.role.getEndlessRank null"},
         R"({"error":"e"})",
         {"CustomizeChallengeMgr::s2c_rank {\"error\":\"e\"}"}},
        {"trial lineup: the manager's body as it is",
         [&] { lineup->request(lineupBody); },
         {"send gamelogic.role.getEndlessLineup {\"role_id\":77}"},
         R"({"lineup":[]})",
         {"CustomizeChallengeMgr::s2c_lineup {\"_request\":{\"role_id\":77},\"lineup\":[]}"}},
        {"trial fight, flags 8",
         [&] { fight->request(fightBody); },
         {"send gamelogic.role.getEndlessFight {\"act\":2,\"lineup\":[1,2],\"schedule\":3,\"sorce\":900} flags 8"},
         R"({"ok":1})",
         {"CustomizeChallengeMgr::s2c_fight "
          "{\"_request\":{\"act\":2,\"lineup\":[1,2],\"schedule\":3,\"sorce\":900},\"ok\":1}"}},
    };
    for (const Row& row : rows) {
        // All rows share one link and one fixture. Without this reset, the scene entered by one
        // row, such as "at 21, 0, 0 back 17", would still show in a later row that expects no
        // scene line.
        resetEffects();
        run(row);
    }
}

TEST_F(WorldBossTest, BossReports) {
    // An accepted damage report asks GetStageStatus and opens the layer with the damage that was
    // sent; a give-up sends no "damage" key, opens no layer and leaves scene 20 for 21. A refusal
    // reaches neither manager call, even though its reply carries a "role".
    const Row rows[] = {
        {"damage shows the result layer for the damage sent",
         [&] { report->ReportDamage(1200); },
         {"send passWorld.pass.setRolePassWorld {\"damage\":1200,\"give_up\":0} flags 4"},
         R"({"role":{"rank":3},"boss":{"hp":1}})",
         {"WorldBossMgr::OnRecevieMyInfo {\"rank\":3}", "WorldBossMgr::OnReceiveBossInfo {\"hp\":1}",
          "WorldBossMgr::GetStageStatus", "result layer 1200 shown", "at 20, 0, 0 back 21"}},
        {"a damage of 0 is still sent",
         [&] { report->ReportDamage(0); },
         {"send passWorld.pass.setRolePassWorld {\"damage\":0,\"give_up\":0} flags 4"},
         R"({})",
         {"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}", "WorldBossMgr::GetStageStatus",
          "result layer 0 shown", "at 20, 0, 0 back 21"}},
        {"give-up goes back one scene",
         [&] { report->ReportGiveUp(); },
         {"send passWorld.pass.setRolePassWorld {\"give_up\":1} flags 4"},
         R"({"role":{},"boss":{}})",
         {"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}", "at 21, 0, 0 back 17"}},
        {"refused: the one-button box, nothing else",
         [&] { report->ReportDamage(5); },
         {"send passWorld.pass.setRolePassWorld {\"damage\":5,\"give_up\":0} flags 4"},
         R"({"error":"%s over","role":{"rank":1}})",
         {"MsgBox SingleBtn, 18, %s over, , 0, null, false", "at 20, 0, 0 back 21"}},
    };
    for (const Row& row : rows) {
        // run clears journal, tips and boxes but not the scene, so each row needs a new one: a
        // result layer left by the row before would be listed again, and the give-up row has moved
        // to scene 21.
        onBossFight();
        run(row);
    }
}

// A report that reaches the server after the boss got away still shows
// its layer (whose damage then reads as too late).
TEST_F(WorldBossTest, ALateReportStillShowsItsLayer) {
    onBossFight();
    run(Row{"boss lost",
            [&] {
                // Set inside the call, after run's first clearEffects has answered 3. The second
                // clearEffects, just before the reply, then makes GetStageStatus answer 5, so the
                // stage changes between send and reply.
                bossStage = 5;
                report->ReportDamage(7);
            },
            {"send passWorld.pass.setRolePassWorld {\"damage\":7,\"give_up\":0} flags 4"},
            R"({})",
            {"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}", "WorldBossMgr::GetStageStatus",
             "result layer 7 shown", "at 20, 0, 0 back 21"}});
}

// Two reports in flight: each reply acts on its own report, whatever the
// object remembered last.
TEST_F(WorldBossTest, EachReplyActsOnTheReportItAnswers) {
    onBossFight();
    clearEffects();
    report->ReportDamage(300);
    // The give-up is now the last report made, while the reply below answers the first. Acting on
    // the last one would go back to scene 21 instead of showing the layer for 300.
    report->ReportGiveUp();
    std::vector<ClientMessage> wire = written(c, 2);
    ASSERT_EQ(2u, wire.size());
    // seen() lists sends too, so the two sends must leave the journal before the reply is given.
    clearEffects();
    answer(c, wire[0].id, "{}");
    frame(0);
    EXPECT_EQ(
        (std::vector<std::string>{"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}",
                                  "WorldBossMgr::GetStageStatus", "result layer 300 shown", "at 20, 0, 0 back 21"}),
        seen());
}

TEST_F(WorldBossTest, AReplyAfterItsSceneIsGoneOnlyReachesTheManager) {
    testsupport::LogRecorder log;
    onBossFight();
    report->ReportDamage(40);
    std::vector<ClientMessage> wire = written(c, 1);
    ASSERT_EQ(1u, wire.size());
    // Replaces the scenes while the report is still unanswered. The reply may then neither ask
    // GetStageStatus nor put a layer on scene 22; the missing "boss" still reaches the manager as
    // an empty object.
    navtest::start({17, 22});
    frame(0);
    clearEffects();
    log.clear();
    answer(c, wire[0].id, R"({"role":{"rank":2}})");
    frame(0);
    EXPECT_EQ((std::vector<std::string>{"WorldBossMgr::OnRecevieMyInfo {\"rank\":2}",
                                        "WorldBossMgr::OnReceiveBossInfo {}", "at 22, 0, 0 back 17"}),
              seen());
    EXPECT_TRUE(
        log.contains("passWorld.pass.setRolePassWorld: the report's scene is gone; only the boss values are taken"));
}

TEST_F(WorldBossTest, APushOnTheReportRouteCountsNothing) {
    testsupport::LogRecorder log;
    onBossFight();
    clearEffects();
    // The route is the one the reports use, but a push carries no request id. pushAndWait returns
    // once the sentinel sent behind it is heard, so the list below means the push was ignored and
    // not that it was still on its way.
    pushAndWait("passWorld.pass.setRolePassWorld", R"({"role":{"rank":1},"boss":{"hp":0}})");
    EXPECT_EQ((std::vector<std::string>{"at 20, 0, 0 back 21"}), seen());
    EXPECT_TRUE(log.contains("passWorld.pass.setRolePassWorld: a message that answers no request of ours is ignored"));
}

TEST_F(WorldBossTest, Pushes) {
    // A push hands its whole body to the same manager calls that get the "boss" and "role" parts
    // of a reply, and it enters no scene.
    const PushRow rows[] = {
        {"boss values", "onWorldBoss", R"({"hp":12})", {"WorldBossMgr::OnReceiveBossInfo {\"hp\":12}"}},
        {"player values", "onPassWorldUp", R"({"damage":3})", {"WorldBossMgr::OnRecevieMyInfo {\"damage\":3}"}},
    };
    for (const PushRow& row : rows) run(row);
}

}  // namespace
