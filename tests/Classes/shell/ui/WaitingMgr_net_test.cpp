// The 5-second rule on the real shared network manager, talking to the
// scripted server on loopback; the waiting manager is its listener and the
// manual clock drives the time-out (the link itself runs in real time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/WaitingTestSupport.h"
#include "net/qkNetManager.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using kelvo::CWaitingMgr;
using namespace nettest;

namespace {

// Sends requests through the network manager to a scripted server and checks when the waiting
// manager closes the link. Two clocks are in play: packages cross the socket in real time and are
// awaited with pumpUntil(), while the time-out moves by advance(). Where a cut is due, the clock
// first stops short of it to show the link still working, then a last advance() reaches it and
// expectCut() checks the result.
constexpr const char* kRoute = "gamelogic.main.x";
constexpr const char* kCutLine = "!!!!!!!!!!!!!!!!!!!!!!!!! WaitingLayer::OnAutoDisconnect";

class WaitingNetTest : public waittest::WaitingFixture {
protected:
    void SetUp() override {
        WaitingFixture::SetUp();
        mgr = qk::qkNetManager::shareNetManager();
        mgr->setWaitPeriod(10);
        // The listener is set before a link is opened, so the waiting manager hears of the
        // requests from the first one on.
        mgr->setListener(CWaitingMgr::GetInstance());
        mgr->addDelegate(kRoute, &game);
        mgr->addDelegate("onChat", &chat);
    }
    void TearDown() override {
        // The link is shut down first and the listener removed before the base teardown, because
        // the shared network manager outlives the test and must not keep a pointer to this test's
        // waiting manager.
        mgr->shutdown();
        mgr->setListener(nullptr);
        WaitingFixture::TearDown();
    }
    ServerConn open() {
        ServerConn c = openWorkingLink(*mgr, server);
        // working() accepts nothing but the logged-in state, so the login is reported as part of
        // opening the link.
        mgr->onLogined();
        return c;
    }
    // Queues a request and lets the dispatcher write it; its id.
    uint32_t request(ServerConn& c) {
        EXPECT_TRUE(mgr->requestAsyn(kRoute, Json::Value(Json::objectValue), 0));
        mgr->dispatch();
        std::vector<uint8_t> raw;
        EXPECT_TRUE(c.readPackageOfType(qk::kPackageData, raw));
        // The id comes from the bytes the server received, so a reply built with it answers
        // exactly this request.
        return parseClientMessage(raw).id;
    }
    // Quarter seconds are exact in binary, so 4.75 s is 19 steps and the 20th lands on 5 s without
    // rounding drift.
    void advance(float seconds) { run(seconds, 0.25f); }
    bool working() { return mgr->getState() == qk::kNetLoggedIn; }
    // The cut has happened: the line, the link closed, the disconnect
    // delivered to the delegates and the layer hidden.
    void expectCut(ServerConn& c, size_t disconnectsBefore) {
        EXPECT_TRUE(log.contains(kCutLine));
        EXPECT_FALSE(working());
        EXPECT_TRUE(c.waitClosed());
        // The delegate keeps its disconnects for the whole test, so a new one shows as a higher
        // count than before. It is awaited before the layer's state and the pending requests are
        // read.
        EXPECT_TRUE(pumpUntil(*mgr, [&] { return game.disconnects.size() > disconnectsBefore; }));
        EXPECT_EQ("status 0 hidden text 0 label -", waittest::state());
        EXPECT_TRUE(CWaitingMgr::GetInstance()->GetPendingRequests().empty());
    }

    testsupport::LogRecorder log;
    stubs::ScopedJournal journal;
    ScriptedServer server;
    qk::qkNetManager* mgr = nullptr;
    RecordingDelegate game, chat;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
};

}  // namespace

TEST_F(WaitingNetTest, AnUnansweredRequestIsCutAtFiveSeconds) {
    ServerConn c = open();
    request(c);
    EXPECT_EQ("status 2 shown text 0 label -", waittest::state());
    advance(4.75f);
    EXPECT_TRUE(working());
    EXPECT_FALSE(log.contains(kCutLine));
    advance(0.25f);
    expectCut(c, 0);
}

TEST_F(WaitingNetTest, AFirstReplyOfTwoAtFourSecondsRestartsTheCount) {
    ServerConn c = open();
    const uint32_t first = request(c);
    request(c);
    advance(4);
    // The reply arrives at 4 s and leaves one request pending, so the count starts again and ends
    // at 4 + 5 = 9 s. Without the restart the cut would come at 5 s.
    ASSERT_TRUE(c.send(responsePackage(first, "{}")));
    ASSERT_TRUE(pumpUntil(*mgr, [&] { return !game.received.empty(); }));
    EXPECT_EQ(1u, CWaitingMgr::GetInstance()->GetPendingRequests().size());
    advance(4.75f);
    EXPECT_TRUE(working()) << "8.75 s in, 4.75 s after the reply";
    advance(0.25f);
    expectCut(c, 0);
}

TEST_F(WaitingNetTest, PushesEverySecondDoNotKeepADeadRequestAlive) {
    ServerConn c = open();
    request(c);
    for (size_t second = 1; second <= 4; ++second) {
        advance(1);
        ASSERT_TRUE(c.send(pushPackage("onChat", R"({"msg":"hi"})")));
        // Waiting for exactly this many pushes makes sure each one is handled before the clock
        // moves on. Had the last push, at 4 s, restarted the count, the cut would come at 9 s and
        // not at 5 s.
        ASSERT_TRUE(pumpUntil(*mgr, [&] { return chat.received.size() == second; }));
    }
    EXPECT_TRUE(working());
    advance(1);
    expectCut(c, 0);
}

TEST_F(WaitingNetTest, PurchaseAndLoginScenesKeepTheLinkUntilLeft) {
    struct Row {
        const char* name;
        int scene;  // 0: a purchase on the world map
    } rows[] = {{"purchase", 0}, {"scene 25", 25}, {"scene 31", 31}, {"scene 37", 37}};
    size_t disconnects = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one waiting manager and one log; a cut line left from the row before
        // would make expectCut() pass too early.
        CWaitingMgr::GetInstance()->ResetWaitingInfo();
        log.clear();
        if (row.scene) {
            navtest::start({17, row.scene});
            frame(0);
        } else {
            stubs::setAnswer("PaymentMgr::IsInIAP", 1LL);
        }
        ServerConn c = open();
        request(c);
        // Both looks, at 5 s and 10 s, find a reason to keep the link. The next period therefore
        // starts at 10 s in either kind of row, and the cut falls at 15 s.
        advance(10);
        EXPECT_TRUE(working()) << "looked at 5 s and 10 s";
        EXPECT_EQ("status 2 shown text 0 label -", waittest::state());
        // Leaving: the scene changes (the layer's entry restarts the count),
        // or the purchase ends before the next look.
        if (row.scene) {
            kelvo::UIMgr::GetInstance()->ReplaceScene(17, 0, 0, false);
            frame(0);
        } else {
            stubs::setAnswer("PaymentMgr::IsInIAP", 0LL);
        }
        advance(4.75f);
        EXPECT_TRUE(working());
        advance(0.25f);
        expectCut(c, disconnects);
        // Each cut adds to the recorded disconnects, so the next row has to compare with the count
        // reached here.
        disconnects = game.disconnects.size();
    }
}

TEST_F(WaitingNetTest, AVersionCheckShowsTheTipAndKeepsTheLink) {
    ServerConn c = open();
    // The label is built when the layer enters, so the text type has to be set on a new manager
    // before its layer does. The network manager still points at the released one and needs the
    // new listener.
    CWaitingMgr::Release();
    CWaitingMgr* waiting = CWaitingMgr::GetInstance();
    mgr->setListener(waiting);
    waiting->setWaitingTextType(CWaitingMgr::kTextVersionCheck);
    waiting->onRequestedSysMsg();
    request(c);
    EXPECT_EQ("status 2 shown text 1 label Checking for updates", waittest::state());
    advance(5);
    EXPECT_EQ(std::vector<std::string>{"Tip Update check failed"}, tiptest::shown());
    EXPECT_EQ("status 2 hidden text 1 label Checking for updates", waittest::state());
    // 5 + 6 = 11 s passes the end of a second period, so the tip has not merely put off the cut.
    advance(6);
    EXPECT_TRUE(working());
    EXPECT_FALSE(log.contains(kCutLine));
}
