// Shop, hall and PvP messages end to end against the pomelo peer: two
// purchases in flight each reach the shop with their own goods; a room is
// built, listed and joined, and the room pushes follow; the fight pushes drive
// the fight manager in order; a push on a receipt route pays nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/PeerLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "fight/model/FightMgr.h"
#include "net/NetInGame.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetIpaGooglePayIABVerifyReceipt.h"
#include "net/messages/NetOnFightPVPPause.h"
#include "net/messages/NetOnFightPVPResult.h"
#include "net/messages/NetOnFightPVPStart.h"
#include "net/messages/NetRewardCasualPvp.h"
#include "net/messages/NetShopBuy.h"
#include "shell/GameSingleton.h"
#include "shell/Subject.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

struct EventLog : Observer {
    void OnNotify(int id, long arg) override { stubs::record("event", id, arg); }
};

class ShopHallPeerTest : public peerlink::PeerLinkTest {
protected:
    void SetUp() override {
        PeerLinkTest::SetUp();
        // The singleton's facade and the fight manager's objects first: the
        // objects made below then hold their routes.
        game()->getNetInGame();
        kelvo::CFightMgr::GetInstance()->AddObserver(&m_events);
        navtest::start({17});
        frame(0);
    }
    void TearDown() override {
        kelvo::CFightMgr::GetInstance()->DelObserver(&m_events);
        PeerLinkTest::TearDown();
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // The game's lines in order, without the singleton's getters, then the
    // scenes entered.
    static Lines effects() {
        Lines out = tiptest::shown();
        for (const std::string& line : stubs::journal())
            if (line.rfind("GameSingleton::get", 0) != 0) out.push_back(line);
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }
    void fresh() {
        stubs::resetJournal();
        tiptest::clear();
        navtest::start({17});
        frame(0);
    }
    void push(const char* route, const char* body) { pushThroughTheConnector(m_facade, route, body); }
    // "place: role id name" of the two room places ("-" when free).
    static std::string places() {
        std::string out;
        for (const char* name : {"landlord", "lodger"}) {
            const kelvo::PVPListDB* r = game()->getPVPRoomMember()->getMember(name);
            out += std::string(name) + ": " +
                   ((!r || r->role_id == 0) ? std::string("-") : std::to_string(r->role_id) + " " + r->role_name) +
                   "; ";
        }
        return out;
    }

    peerlink::Asker* m_facade = nullptr;
    EventLog m_events;
    navtest::StandIns<16, 17, 44, 45> m_standIns;
    tiptest::TipStage m_tips;
};

TEST_F(ShopHallPeerTest, PurchasesRoomsAndFightPushes) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    m_facade = make<peerlink::Asker>("connector.facade.answer");
    ASSERT_NO_FATAL_FAILURE(login(peer, make<peerlink::Asker>("gate.gateWay.queryEntry"),
                                  make<peerlink::Asker>("connector.main.accountCheck"), true));
    ASSERT_NO_FATAL_FAILURE(warmUp(peer, {{"gamelogic.shop.buy", "success"}, {"hall.hall.ping", "pong"}}));
    auto* buy = make<kelvo::NetShopBuy>();
    auto* receipt = make<kelvo::NetIpaGooglePayIABVerifyReceipt>();
    (void)receipt;
    make<kelvo::NetOnFightPVPStart>();
    make<kelvo::NetOnFightPVPPause>();
    make<kelvo::NetOnFightPVPResult>();
    make<kelvo::NetRewardCasualPvp>();
    kelvo::NetInGame* facade = game()->getNetInGame();

    // 1. Two purchases in flight: each answer brings its own goods.
    fresh();
    buy->request(5, 3);
    buy->request(6, 1);
    ASSERT_TRUE(journalHolds("CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 6, 1")) << peer.log();
    Lines bought;
    for (const std::string& line : stubs::journal())
        if (line.rfind("CEMoneyShopMgr::OnReceiveBuyGoodsSuccess", 0) == 0) bought.push_back(line);
    EXPECT_EQ((Lines{"CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 5, 3", "CEMoneyShopMgr::OnReceiveBuyGoodsSuccess 6, 1"}),
              bought);

    // 2. A room built (the owner's waiting room), the list, a join.
    fresh();
    game()->setIsLandlord(1);
    facade->requestPVPBuildRoom("duel", "");
    ASSERT_TRUE(pumpUntil([&] { return navtest::where() == "at 44, 0, 0 back 17"; })) << peer.log();
    EXPECT_EQ("landlord: -; lodger: -; ", places()) << "the player's own record holds no role id";
    fresh();
    facade->requestPVPRoomList();
    ASSERT_TRUE(pumpUntil([&] { return navtest::where() == "at 45, 0, 0 back 17"; }))
        << navtest::where() << ::testing::PrintToString(effects());
    kelvo::PVPRoomListData* rooms = game()->getPVPRoomListData();
    kelvo::PVPListDB* locked = rooms->getListData("6");
    ASSERT_NE(nullptr, locked);
    EXPECT_EQ("Tao", locked->role_name);
    EXPECT_NE(nullptr, rooms->getListData("77")) << "the built room is listed";
    fresh();
    game()->setIsLandlord(2);
    facade->requestJoinFriendRoom(locked, "k3y");
    ASSERT_TRUE(pumpUntil([&] { return navtest::where() == "at 44, 0, 0 back 17"; })) << peer.log();
    EXPECT_EQ("landlord: 32 Tao; lodger: -; ", places());

    // 3. Room pushes as the owner: a guest comes (type 2), then leaves (3).
    game()->setIsLandlord(1);
    fresh();
    navtest::start({44});
    push("roomInfoChange", R"({"type":2,"inRole":{"roleId":40,"roleName":"Gil","level":3}})");
    ASSERT_TRUE(pumpUntil([&] { return places() == "landlord: 32 Tao; lodger: 40 Gil; "; })) << peer.log();
    push("roomInfoChange", R"({"type":3})");
    ASSERT_TRUE(pumpUntil([&] { return places() == "landlord: 32 Tao; lodger: -; "; })) << peer.log();

    // 4. The fight's pushes in order: the waiting scene, a pause, the
    //    result, the rewards.
    fresh();
    kelvo::NetOnFightPVPResult::fightStarted();
    push("onFightPVPStart", "{}");
    ASSERT_TRUE(journalHolds("CFightMgr::clearCasualReward")) << peer.log();
    push("onFightPVP_Pause", R"({"pause":1,"end":5})");
    ASSERT_TRUE(journalHolds("event 16, 1")) << peer.log();
    push("onFightPVP_Result", R"({"winner":7,"type":1})");
    ASSERT_TRUE(journalHolds("event 26, 7")) << peer.log();
    push("onRaceRewards", R"([{"type":1,"id":0,"num":50}])");
    ASSERT_TRUE(pumpUntil([&] {
        for (const std::string& line : stubs::journal())
            if (line.rfind("event 27,", 0) == 0) return true;
        return false;
    })) << peer.log();
    Lines order;
    for (const std::string& line : effects())
        if (line.rfind("event ", 0) == 0 || line.rfind("at ", 0) == 0) order.push_back(line);
    ASSERT_EQ(4u, order.size()) << ::testing::PrintToString(effects());
    EXPECT_EQ("at 16, 1, 0 back 17", order.back()) << "the waiting scene, entered once";
    order.pop_back();
    EXPECT_EQ("event 16, 1", order[0]);
    EXPECT_EQ("event 26, 7", order[1]);
    EXPECT_EQ(0u, order[2].rfind("event 27, ", 0)) << order[2];

    // 5. A push on the receipt route is no answer: nothing is paid.
    fresh();
    testsupport::LogRecorder log;
    push("ipaServer.ipa.googlePayIAB", R"({"success":1,"order":"x"})");
    ASSERT_TRUE(pumpUntil([&] { return log.contains("ipaServer.ipa.googlePayIAB"); })) << peer.log();
    for (const std::string& line : stubs::journal()) EXPECT_EQ(std::string::npos, line.find("PaymentMgr::")) << line;
    mgr->shutdown();
    peer.stop();
}

}  // namespace
