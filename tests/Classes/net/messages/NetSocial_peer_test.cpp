// World-boss, mail, friend and chat messages end to end against the pomelo
// peer: a boss report made while the link is closed goes out after the
// reconnection and its answer reaches the manager and the result layer; two
// mail reads in flight each store their own mail; pushes reach their effects.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/PeerLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "net/messages/NetFriendDelete.h"
#include "net/messages/NetMessageRead.h"
#include "net/messages/NetOnFriendUpdate.h"
#include "net/messages/NetOnInvite.h"
#include "net/messages/NetOnMessages.h"
#include "net/messages/NetOnWorldMsg.h"
#include "net/messages/NetSetRolePassWorld.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"
#include "shop/ChatMgr.h"
#include "shop/FriendLib.h"
#include "shop/MailMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"
#include "world/FightBossResultLayer.h"
#include "world/DungeonInfoMgr.h"

namespace {

// Fixture for messages that travel to a real peer process and back. The effects are read from the
// stub journal, and the open scenes are searched for the layer that shows a boss result.
class SocialPeerTest : public peerlink::PeerLinkTest {
protected:
    // The managers exist before any message comes in, and screen 17 is started and given a frame
    // so that answers find a current scene to act on.
    void SetUp() override {
        PeerLinkTest::SetUp();
        kelvo::CMailMgr::GetInstance();
        kelvo::ChatMgr::GetInstance();
        navtest::start({17});
        frame(0);
    }
    // The game's lines in order, without the singleton's getters.
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test. The getter lines are left out because their number depends on how often the
        // code asks, which would upset the exact comparisons.
        for (const std::string& line : stubs::journal())
            if (line.rfind("GameSingleton::get", 0) != 0) out.push_back(line);
        return out;
    }
    // Searches all descendants of each stage scene for an open result layer with this damage.
    // Matching the number ties the layer to one report, and the plain false when none is found
    // lets pumpUntil call it repeatedly.
    bool resultLayerOpen(int damage) {
        for (engine::Node* stage : tiptest::stageScenes()) {
            std::vector<engine::Node*> all;
            GetNodeAllChild(stage, all);
            for (engine::Node* node : all)
                if (auto* layer = dynamic_cast<kelvo::FightBossResultLayer*>(node))
                    if (layer->isOpened() && layer->GetDamage() == damage) return true;
        }
        return false;
    }
    navtest::StandIns<17> m_standIn;
    tiptest::TipStage m_tips;
};

TEST_F(SocialPeerTest, ReportsReadsDeletesAndPushes) {
    // Declared before the peer, so it is destroyed after it and the directory outlasts the process
    // that runs in it.
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    // A skip raised inside the launch helper returns from the helper alone, and started may then
    // be empty. This check has to come before the dereference.
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;

    auto* gate = make<peerlink::Asker>("gate.gateWay.queryEntry");
    auto* account = make<peerlink::Asker>("connector.main.accountCheck");
    auto* facade = make<peerlink::Asker>("connector.facade.answer");
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    ASSERT_NO_FATAL_FAILURE(login(peer, gate, account, true));
    // Runs before the message objects below are made, so its answers on the same routes cause no
    // effects through them.
    ASSERT_NO_FATAL_FAILURE(
        warmUp(peer, {{"passWorld.pass.setRolePassWorld", "role"}, {"gamelogic.friend.delete", "success"}}));
    auto* report = make<kelvo::NetSetRolePassWorld>();
    auto* read = make<kelvo::NetMessageRead>();
    auto* remove = make<kelvo::NetFriendDelete>();
    make<kelvo::NetOnMessages>();
    make<kelvo::NetOnWorldMsg>();
    make<kelvo::NetOnInvite>();
    make<kelvo::NetOnFriendUpdate>();

    // 1. A damage report while the link is closed: queued, written after the
    //    reconnection's account check, answered on the scene it was made on.
    mgr->shutdown();
    // Cleared after the shutdown and before the report, so the comparison below sees what the
    // report and the reconnection caused and nothing older.
    stubs::resetJournal();
    report->ReportDamage(900);
    ASSERT_NO_FATAL_FAILURE(login(peer, gate, account, false));
    // Waits for the last line of the expected sequence. Once it is there the earlier ones are too,
    // and the whole journal can be compared.
    ASSERT_TRUE(journalHolds("WorldBossMgr::GetStageStatus")) << peer.log();
    EXPECT_EQ(
        (std::vector<std::string>{"WorldBossMgr::OnRecevieMyInfo {\"damage\":900,\"give_up\":0}",
                                  "WorldBossMgr::OnReceiveBossInfo {\"hp\":99100}", "WorldBossMgr::GetStageStatus"}),
        lines());
    // Polled rather than checked once, because the layer may open some frames after the journal
    // line.
    EXPECT_TRUE(pumpUntil([&] { return resultLayerOpen(900); }));

    // 2. Two mail reads in flight; 3. a friend delete.
    stubs::resetJournal();
    // Both requests leave through the same object before either answer is handled. If the object
    // kept just the latest id, the first answer would be stored under mail 5.
    read->request(4);
    read->request(5);
    ASSERT_TRUE(journalHolds("CMailMgr::UpdateMaiListInfo 5, true, false")) << peer.log();
    // Gives friend 9 the sole entry in the ranking, so that an empty ranking after the delete
    // proves the entry was removed.
    kelvo::DungeonInfoMgr::GetInstance()->s2c_total(netjson::parse(R"([{"role_id":9,"score":5}])"));
    remove->request(9);
    ASSERT_TRUE(journalHolds("FriendLib::SaveFriendTableViewPos")) << peer.log();
    EXPECT_TRUE(kelvo::DungeonInfoMgr::GetInstance()->getFriendRank().empty()) << "the scores forget friend 9";
    // The answer for mail 4 finishes both its lines before mail 5 begins. Mail 4 carries the item
    // text "1:5" and ends in true, while mail 5 has no items and ends in false.
    EXPECT_EQ((std::vector<std::string>{
                  "CMailMgr::AddMailDetailInfo 4, 1:5, first", "CMailMgr::UpdateMaiListInfo 4, true, true",
                  "CMailMgr::AddMailDetailInfo 5, , second", "CMailMgr::UpdateMaiListInfo 5, true, false",
                  "FriendLib::DeleteFriend 9", "FriendLib::SaveFriendTableViewPos"}),
              lines());

    // 4. Pushes through the connector's test handler.
    const struct {
        const char* route;
        const char* body;
        // One line that must turn up. Other lines may accompany it, unlike in the exact lists
        // above.
        const char* effect;
    } pushes[] = {
        {"onMessages", R"([{"id":21,"read_flag":0,"message":"new"}])", "CMailMgr::UpdateSceneView"},
        {"onWorldMsg", R"({"msg":"hi all","send_name":"Lu","send_id":31})", "ChatMgr::AddMsg Lu, hi all, 31, 0"},
        {"onInvite", R"({"id":70,"user_id":12,"userName":"F","user_level":2,"icon_id":1})",
         "FriendLib::addFriendRequest 70 2 1 12 0 off F []"},
        {"onFriendUpdate", R"({"user_id":9,"online":1})", "FriendLib::FetchFriendInfo 9"},
    };
    for (const auto& push : pushes) {
        SCOPED_TRACE(push.route);
        // Without this, a line left by an earlier push could satisfy the check.
        stubs::resetJournal();
        // The connector is asked to send the push, so it takes the path of a real server push
        // instead of being handed to the object directly.
        pushThroughTheConnector(facade, push.route, push.body);
        EXPECT_TRUE(journalHolds(push.effect)) << peer.log();
    }
    // The client closes first, so the end of the peer does not reach it as a lost connection.
    mgr->shutdown();
    peer.stop();
}

}  // namespace
