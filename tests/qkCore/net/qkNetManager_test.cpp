// The network manager against the scripted loopback server: connection events,
// the socket thread's reads, handshake and heartbeat, queues and delivery.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "ScriptedServer.h"
#include "engine/scene/Scheduler.h"
#include "io/qkStream.h"
#include "support/TestSupport.h"

using namespace nettest;
using qk::qkNetManager;

namespace {

const char* kRoute = "connector.main.accountCheck";

// A manager that notes, for every package it handles on the socket thread, its
// type, its length and how many bytes the receive buffer held with it, and
// which thread frees the delivered trees.
class WatchedManager : public qkNetManager {
public:
    struct Seen {
        int type;
        size_t package;
        size_t held;
    };
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }
    int handled(int type) {
        int n = 0;
        for (const Seen& s : seen()) n += s.type == type;
        return n;
    }

    // Every later write to the link fails; its reads go on.
    void breakWrites() {
        qk::qkScopedMutexLock lock(m_writeLock);
        ::shutdown(m_socket.getFd(), SHUT_WR);
    }
    // Bytes written that the socket has not taken yet.
    size_t backlogBytes() {
        qk::qkScopedMutexLock lock(m_writeLock);
        return m_backlog.size() - m_backlogHead;
    }
    // The last bytes waiting are a whole heartbeat package.
    bool backlogEndsWithHeartbeat() {
        qk::qkScopedMutexLock lock(m_writeLock);
        static const uint8_t heartbeat[4] = {qk::kPackageHeartbeat, 0, 0, 0};
        return m_backlog.size() - m_backlogHead >= 4 && std::equal(heartbeat, heartbeat + 4, m_backlog.end() - 4);
    }
    // Reads that had to wait for more bytes (a package read in progress).
    int waitingReads() const { return m_waitingReads; }
    // Delivered trees freed by the socket thread, and whether any other thread did.
    int treesFreedBySocketThread() const { return m_treesFreed; }
    bool treesFreedElsewhere() const { return m_treesFreedElsewhere; }
    size_t treesWaitingToBeFreed() { return retiredTreeCount(); }

protected:
    bool readBuff(qk::qkStreamBuffer& buffer, size_t wanted) override {
        if (buffer.size() < wanted) ++m_waitingReads;
        return qkNetManager::readBuff(buffer, wanted);
    }
    size_t freeRetiredTrees() override {
        size_t n = qkNetManager::freeRetiredTrees();
        if (n && std::this_thread::get_id() != m_socketThread) m_treesFreedElsewhere = true;
        m_treesFreed += static_cast<int>(n);
        return n;
    }
    int Initialise() override {
        m_socketThread = std::this_thread::get_id();
        return qkNetManager::Initialise();
    }
    bool handleMsgData(qk::qkStreamBuffer& buffer, size_t bodyLength) override {
        Seen s{buffer.data()[0], qk::kPackageHeadLength + bodyLength, static_cast<size_t>(buffer.size())};
        bool ok = qkNetManager::handleMsgData(buffer, bodyLength);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(s);  // after the package's event is queued
        return ok;
    }

private:
    std::mutex m_mutex;
    std::vector<Seen> m_seen;
    std::atomic<int> m_waitingReads{0};
    std::atomic<int> m_treesFreed{0};
    std::atomic<bool> m_treesFreedElsewhere{false};
    std::thread::id m_socketThread;  // set before the thread's loop, read on it
};

class NetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr.setWaitPeriod(10);
        mgr.setListener(&listener);
        mgr.addDelegate(kRoute, &account);
        mgr.addDelegate("onPush", &push);
        mgr.addDelegate("gamelogic.main.x", &game);
    }
    void TearDown() override {
        mgr.shutdown();
        // What the client logged explains a failure seen only under load.
        if (HasFailure())
            for (const std::string& line : logs.lines()) std::fprintf(stderr, "client log: %s\n", line.c_str());
    }

    // Connects, answers the handshake and delivers the connect event.
    ServerConn open(const std::string& reply = R"({"code":200,"sys":{}})", bool shortConn = false) {
        return openOn(server, reply, shortConn);
    }
    ServerConn openOn(ScriptedServer& to, const std::string& reply = R"({"code":200,"sys":{}})",
                      bool shortConn = false) {
        mgr.connect("127.0.0.1", to.port(), shortConn);
        ServerConn c = to.accept();
        EXPECT_TRUE(c.valid());
        EXPECT_TRUE(c.handshake(reply));
        EXPECT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; }));
        mgr.dispatch();
        return c;
    }
    // The socket thread has ended entirely: a connect now starts a new one
    // (state 7 alone is set a moment before the thread is over).
    bool threadOver() { return mgr.getState() == qk::kNetClosed && !mgr.IsRunning(); }
    int count(const std::string& event) {
        int n = 0;
        for (const auto& e : listener.events) n += e == event;
        return n;
    }
    bool disconnected() { return count("sysresp 1") > 0; }
    // The one line a link's end writes, for a link to the scripted server.
    std::string endLine(const std::string& reason, int port = 0) {
        return "---Socket--- disconnected from 127.0.0.1:" + std::to_string(port ? port : server.port()) + ": " +
               reason;
    }
    // Every disconnect line so far, once the socket thread is over.
    std::vector<std::string> endLines() {
        EXPECT_TRUE(waitUntil([&] { return threadOver(); }));
        std::vector<std::string> out;
        for (const std::string& l : logs.lines())
            if (l.rfind("---Socket--- disconnected from ", 0) == 0) out.push_back(l);
        return out;
    }
    // Reads the next data message the client wrote.
    ClientMessage nextRequest(ServerConn& c) {
        std::vector<uint8_t> body;
        EXPECT_TRUE(c.readPackageOfType(qk::kPackageData, body));
        return parseClientMessage(body);
    }

    testsupport::LogRecorder logs;
    ScriptedServer server;
    WatchedManager mgr;
    RecordingListener listener;
    RecordingDelegate account, push, game;
};

}  // namespace

TEST_F(NetManagerTest, ConnectHandshakeRequestAndReply) {
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    ASSERT_TRUE(c.valid());
    int type = 0;
    std::vector<uint8_t> body;
    ASSERT_TRUE(c.readPackage(type, body));
    EXPECT_EQ(type, qk::kPackageHandshake);
    EXPECT_EQ(body, bytesOf("{\"sys\":{\"type\":\"c\",\"version\":\"0.0.1\"}}\n"));
    EXPECT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetHandshakeSent; }));
    ASSERT_TRUE(c.sendPackage(qk::kPackageHandshake, R"({"code":200,"sys":{"heartbeat":0}})"));
    ASSERT_TRUE(c.readPackage(type, body));
    EXPECT_EQ(type, qk::kPackageHandshakeAck);
    EXPECT_TRUE(body.empty());
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; }));

    EXPECT_TRUE(mgr.requestAsyn(kRoute, parseJson(R"({"token":"t","password":"p"})"), 1));
    mgr.dispatch();
    ASSERT_EQ(account.connects.size(), 1u);
    EXPECT_EQ(account.connects[0], Json::Value(true));
    ClientMessage req = nextRequest(c);
    EXPECT_EQ(req.type, 0);
    EXPECT_EQ(req.id, 1u);
    EXPECT_EQ(req.route, kRoute);
    EXPECT_EQ(req.body, bytesOf(R"({"password":"p","token":"t"})"));
    EXPECT_EQ(mgr.pendingCount(), 1);

    ASSERT_TRUE(c.send(responsePackage(1, R"({"code":0})")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return !account.received.empty(); }));
    EXPECT_EQ(account.received[0], parseJson(R"({"code":0,"_request":{"token":"t","password":"p"}})"));
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"req 1", "sysresp 0", "req 1", "resp 1"}));
    EXPECT_TRUE(logs.contains("---Msg--- C->S reqId 1 connector.main.accountCheck"));
    // bodies are not traced by default, and never with their secrets
    EXPECT_FALSE(logs.contains("\"p\""));
    mgr.setTraceMask(0xff);
    mgr.requestAsyn(kRoute, parseJson(R"({"password":"secret"})"), 1);
    EXPECT_TRUE(logs.contains("\"***\""));
    EXPECT_FALSE(logs.contains("secret"));
}

TEST_F(NetManagerTest, ADelegateLearnsWhichRequestItsReplyAnswers) {
    ServerConn c = open();
    mgr.onLogined();
    std::vector<uint32_t> seen;
    game.onReceive = [&](Json::Value&) { seen.push_back(mgr.deliveringRequestId()); };
    push.onReceive = [&](Json::Value&) { seen.push_back(mgr.deliveringRequestId()); };
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":1})"), 2));
    const uint32_t first = mgr.lastRequestId();
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":2})"), 2));
    const uint32_t second = mgr.lastRequestId();
    mgr.dispatch();
    nextRequest(c);
    mgr.dispatch();
    nextRequest(c);
    // Answered out of order, with a push between.
    ASSERT_TRUE(c.send(responsePackage(second, "{}")));
    ASSERT_TRUE(c.send(pushPackage("onPush", "{}")));
    ASSERT_TRUE(c.send(responsePackage(first, "{}")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return seen.size() == 3; }));
    EXPECT_EQ((std::vector<uint32_t>{second, 0, first}), seen);
    EXPECT_EQ(0u, mgr.deliveringRequestId()) << "outside a delivery";
}

TEST_F(NetManagerTest, PackagesCoalescedSplitAndLarge) {
    ServerConn c = open();
    // two packages in one write
    ASSERT_TRUE(c.send(concat(pushPackage("onPush", R"({"n":1})"), pushPackage("onPush", R"({"n":2})"))));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageData) == 2; }));
    // one package in three pieces
    std::vector<uint8_t> p3 = pushPackage("onPush", R"({"n":3})");
    ASSERT_TRUE(c.send(std::vector<uint8_t>(p3.begin(), p3.begin() + 2)));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_TRUE(c.send(std::vector<uint8_t>(p3.begin() + 2, p3.begin() + 9)));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    ASSERT_TRUE(c.send(std::vector<uint8_t>(p3.begin() + 9, p3.end())));
    // a body far over the 8 KB buffer
    std::string big(40000, 'x');
    ASSERT_TRUE(c.send(pushPackage("onPush", "{\"n\":4,\"s\":\"" + big + "\"}")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 4; }));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(push.received[i]["n"].asInt(), i + 1);
    EXPECT_EQ(push.received[3]["s"].asString(), big);
    EXPECT_FALSE(disconnected());
    // the two packages of one write came in one read: the second one's bytes
    // were already in the buffer when the first was handled
    std::vector<WatchedManager::Seen> seen = mgr.seen();
    ASSERT_EQ(seen.size(), 5u);  // the handshake reply, then the four pushes
    EXPECT_EQ(seen[1].type, qk::kPackageData);
    EXPECT_EQ(seen[1].held, seen[1].package + seen[2].package);
    EXPECT_EQ(seen[2].held, seen[2].package);
    EXPECT_EQ(seen[4].held, seen[4].package);
}

TEST_F(NetManagerTest, PeerClosingRightAfterAcceptGivesOneDisconnect) {
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    c.close();
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    mgr.dispatch();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"sysresp 0", "sysresp 1"}));
    ASSERT_EQ(account.connects.size(), 1u);
    EXPECT_EQ(account.connects[0], Json::Value(true));
    ASSERT_EQ(account.disconnects.size(), 1u);
    EXPECT_TRUE(account.disconnects[0].isNull());
    // the event is raised first, then the thread closes and leaves state 7
    EXPECT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetClosed; }));
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("peer closed")});
}

TEST_F(NetManagerTest, RefusedConnectReachesOnlyTheListener) {
    RefusedPort refused;
    int port = refused.port();
    mgr.connect("127.0.0.1", port, false);
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"sysresp 0", "sysresp 1"}));
    ASSERT_EQ(account.connects.size(), 1u);
    EXPECT_EQ(account.connects[0], Json::Value(false));
    EXPECT_TRUE(account.disconnects.empty());
    // until the next connection starts, a "detect" reaches the listener only too
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetClosed; }));
    EXPECT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":1})"), 4));
    mgr.dispatch();
    EXPECT_EQ(count("sysresp 1"), 2);
    EXPECT_TRUE(account.disconnects.empty());
    EXPECT_EQ(endLines(),
              std::vector<std::string>{endLine("connect to 127.0.0.1:" + std::to_string(port) + " failed", port)});
}

TEST_F(NetManagerTest, ConnectionEndingsTable) {
    struct Case {
        const char* name;
        std::function<void(ServerConn&)> script;
        const char* reason;
    };
    const Case cases[] = {
        {"rejected handshake",
         [](ServerConn& c) {
             std::vector<uint8_t> b;
             int t;
             c.readPackage(t, b);
             c.sendPackage(qk::kPackageHandshake, R"({"code":500})");
         },
         "handshake rejected"},
        {"unparsable handshake",
         [](ServerConn& c) {
             std::vector<uint8_t> b;
             int t;
             c.readPackage(t, b);
             c.sendPackage(qk::kPackageHandshake, "{{");
         },
         "handshake rejected"},
        {"kick",
         [](ServerConn& c) {
             c.handshake();
             c.sendPackage(qk::kPackageKick, R"({"reason":"kick"})");
         },
         "kicked by the server"},
        {"bad compression byte",
         [](ServerConn& c) {
             c.handshake();
             c.send(package(qk::kPackageData, serverMessage(qk::kMessagePush, 0, "onPush", bytesOf("{}"), 7)));
         },
         "decode failure: body of \"onPush\""},
        {"unknown message type",
         [](ServerConn& c) {
             c.handshake();
             c.send(package(qk::kPackageData, hex("0a 00")));
         },
         "decode failure: message type 5"},
        {"push without body",
         [](ServerConn& c) {
             c.handshake();
             c.send(package(qk::kPackageData, serverMessage(qk::kMessagePush, 0, "onPush", {}, -1)));
         },
         "decode failure: body of \"onPush\""},
        {"truncated response id",
         [](ServerConn& c) {
             c.handshake();
             c.send(package(qk::kPackageData, hex("04 ac")));
         },
         "decode failure: message id"},
        {"truncated route text",
         [](ServerConn& c) {
             c.handshake();
             c.send(package(qk::kPackageData, hex("06 09 6f 6e")));
         },
         "decode failure: route text"},
        {"empty data package",
         [](ServerConn& c) {
             c.handshake();
             c.sendPackage(qk::kPackageData, std::vector<uint8_t>{});
         },
         "decode failure: empty message"},
        {"peer closed after the handshake",
         [](ServerConn& c) {
             c.handshake();
             c.close();
         },
         "peer closed"},
    };
    testsupport::AssertRecorder asserts;
    for (const Case& k : cases) {
        listener.events.clear();
        account.disconnects.clear();
        logs.clear();
        mgr.connect("127.0.0.1", server.port(), false);
        ServerConn c = server.accept();
        ASSERT_TRUE(c.valid()) << k.name;
        k.script(c);
        if (c.valid()) {
            EXPECT_TRUE(c.waitClosed()) << k.name;
        }
        EXPECT_TRUE(pumpUntil(mgr, [&] { return disconnected(); })) << k.name;
        EXPECT_EQ(count("sysresp 1"), 1) << k.name;
        EXPECT_EQ(account.disconnects.size(), 1u) << k.name;
        EXPECT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetClosed; })) << k.name;
        if (std::string(k.name) == "rejected handshake") {
            EXPECT_TRUE(logs.contains("Handshake fail, code: 500."));
        }
        EXPECT_EQ(endLines(), std::vector<std::string>{endLine(k.reason)}) << k.name;
        mgr.shutdown();
    }
    EXPECT_TRUE(asserts.saw("not support"));
}

TEST_F(NetManagerTest, KickSetsTheKickedFlag) {
    ServerConn c = open();
    c.sendPackage(qk::kPackageKick, "{}");
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_TRUE(mgr.wasKicked());
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("kicked by the server")});
}

TEST_F(NetManagerTest, HandshakeNeverAnsweredTimesOut) {
    testsupport::ScopedManualClock clock;
    mgr.setHandshakeTimeout(500);
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    std::vector<uint8_t> b;
    int t;
    ASSERT_TRUE(c.readPackage(t, b));
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetHandshakeSent; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a few waits pass: no time-out yet
    EXPECT_EQ(mgr.getState(), qk::kNetHandshakeSent);
    clock->advanceMillis(501);
    EXPECT_TRUE(c.waitClosed());
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("handshake timed out")});
}

TEST_F(NetManagerTest, ShutdownWakesAOneSecondWaitAtOnce) {
    mgr.setWaitPeriod(1000);
    ServerConn c = open();
    auto start = std::chrono::steady_clock::now();
    mgr.shutdown();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_EQ(mgr.getState(), qk::kNetClosed);
    mgr.dispatch();
    EXPECT_EQ(count("sysresp 1"), 1);
    EXPECT_TRUE(c.waitClosed());
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("shut down")});
}

TEST_F(NetManagerTest, ShutdownDuringAHangingConnectReturnsAtOnce) {
    FullBacklogListener hanging;
    if (!hanging.hangs()) GTEST_SKIP() << "this kernel accepted past the backlog";
    mgr.connect("127.0.0.1", hanging.port(), false);
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetConnecting; }));
    auto start = std::chrono::steady_clock::now();
    mgr.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    mgr.dispatch();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"sysresp 0", "sysresp 1"}));
    EXPECT_EQ(account.connects[0], Json::Value(false));
}

TEST_F(NetManagerTest, HeartbeatIsAnsweredThenTimesOut) {
    testsupport::ScopedManualClock clock;
    ServerConn c = open(R"({"code":200,"sys":{"heartbeat":1}})");
    // A push right behind the server's heartbeat shows when both were handled.
    ASSERT_TRUE(c.send(concat(package(qk::kPackageHeartbeat, {}), pushPackage("onPush", "{}"))));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 1; }));
    // the server's heartbeat is answered one interval later, not before
    clock->advanceMillis(999);
    std::vector<uint8_t> body;
    int type = 0;
    EXPECT_FALSE(c.readPackage(type, body, 50));
    clock->advanceMillis(2);
    ASSERT_TRUE(c.readPackage(type, body));
    EXPECT_EQ(type, qk::kPackageHeartbeat);
    EXPECT_TRUE(body.empty());
    mgr.dispatch();
    EXPECT_FALSE(disconnected());
    // then nothing for more than twice the interval: one last heartbeat, then
    // the end. The client notes its own heartbeat's time right after writing
    // it, so the clock is stepped until that note is behind it.
    bool closed = false;
    for (int step = 0; step < 5 && !closed; ++step) {
        clock->advanceMillis(2001);
        closed = c.readPackage(type, body, 200) && type == qk::kPackageHeartbeat && c.waitClosed();
    }
    EXPECT_TRUE(closed);
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("heartbeat timed out")});
}

TEST_F(NetManagerTest, ShortConnectionEndsAfterItsReplyWithoutDelegates) {
    ServerConn c = open(R"({"code":200,"sys":{}})", true);
    mgr.requestAsyn(kRoute, parseJson(R"({"u":1})"), 1);
    mgr.dispatch();
    ClientMessage req = nextRequest(c);
    ASSERT_TRUE(c.send(responsePackage(req.id, R"({"code":0,"host":"127.0.0.1","port":1})")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    ASSERT_EQ(account.received.size(), 1u);
    EXPECT_EQ(account.received[0]["host"], "127.0.0.1");
    EXPECT_TRUE(account.disconnects.empty());
    EXPECT_TRUE(c.waitClosed());
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("short connection done")});
}

TEST_F(NetManagerTest, AShortConnectionsEndStaysSilentWhenTheNextOneHasStarted) {
    ScriptedServer game;
    ServerConn c = open(R"({"code":200,"sys":{}})", true);
    mgr.requestAsyn(kRoute, parseJson(R"({"u":1})"), 1);
    mgr.dispatch();
    ClientMessage req = nextRequest(c);
    ASSERT_TRUE(c.send(responsePackage(req.id, R"({"code":0})")));
    ASSERT_TRUE(waitUntil([&] { return threadOver(); }));
    mgr.connect("127.0.0.1", game.port(), false);  // the gate's end is still queued
    ServerConn d = game.accept();
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_EQ(account.received.size(), 1u);
    EXPECT_TRUE(account.disconnects.empty());
}

TEST_F(NetManagerTest, QueueSemanticsTable) {
    // closed link: flag 1 and 2 are refused, 8 queues silently, 4 raises "detect"
    struct Case {
        int flags;
        bool accepted;
        bool told;
        bool detect;
    };
    const Case closed[] = {
        {1, false, false, false},
        {2, false, false, false},
        {8, true, false, false},
        {4, true, true, true},
    };
    for (const Case& k : closed) {
        listener.events.clear();
        account.disconnects.clear();
        uint32_t before = mgr.lastRequestId();
        EXPECT_EQ(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":1})"), k.flags), k.accepted) << k.flags;
        EXPECT_EQ(mgr.lastRequestId(), before + (k.accepted ? 1 : 0)) << k.flags;
        mgr.dispatch();
        EXPECT_EQ(count("req " + std::to_string(before + 1)), k.told ? 1 : 0) << k.flags;
        EXPECT_EQ(account.disconnects.size(), k.detect ? 1u : 0u) << k.flags;
        if (k.detect) {
            EXPECT_EQ(account.disconnects[0], "detect");
        }
    }
    EXPECT_TRUE(logs.contains("---Msg--- C->S warning!! request error,because network state is closed."));
    EXPECT_EQ(mgr.queuedCount(false), 2u);
    mgr.clearAllRequests();
    EXPECT_EQ(mgr.queuedCount(false), 0u);

    // before the handshake: the priority queue replaces in place
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetHandshakeSent; }));
    uint32_t base = mgr.lastRequestId();
    mgr.requestAsyn("r.one", parseJson(R"({"v":1})"), 1);     // base+1
    mgr.requestAsyn("r.two", parseJson(R"({"v":2})"), 1);     // base+2
    mgr.requestAsyn("r.one", parseJson(R"({"v":3})"), 1);     // base+3 takes base+1's place
    mgr.requestAsyn("r.normal", parseJson(R"({"v":4})"), 2);  // base+4
    EXPECT_TRUE(logs.contains("---Msg--- C->S reqId " + std::to_string(base + 1) + " r.one replace by reqId " +
                              std::to_string(base + 3)));
    // the waiting indicator hears that the replaced id will never be answered
    EXPECT_EQ(count("resp " + std::to_string(base + 1)), 1);
    mgr.dispatch();  // state 4: nothing is written
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; }));
    mgr.dispatch();
    ClientMessage m1 = nextRequest(c);
    mgr.dispatch();
    ClientMessage m2 = nextRequest(c);
    EXPECT_EQ(m1.id, base + 3);
    EXPECT_EQ(m1.route, "r.one");
    EXPECT_EQ(m1.body, bytesOf(R"({"v":3})"));
    EXPECT_EQ(m2.id, base + 2);
    // state 5 serves only the priority queue
    mgr.dispatch();
    mgr.dispatch();
    EXPECT_EQ(mgr.queuedCount(false), 1u);
    // logged in: a priority request still goes before the waiting normal one
    mgr.requestAsyn("r.late", parseJson("{}"), 1);  // base+5
    mgr.onLogined();
    mgr.dispatch();
    mgr.dispatch();
    ClientMessage m3 = nextRequest(c);
    ClientMessage m4 = nextRequest(c);
    EXPECT_EQ(m3.id, base + 5);
    EXPECT_EQ(m3.body, bytesOf("{}"));
    EXPECT_EQ(m4.id, base + 4);
    EXPECT_EQ(m4.route, "r.normal");
    EXPECT_EQ(mgr.queuedCount(true) + mgr.queuedCount(false), 0u);
}

TEST_F(NetManagerTest, FailedWriteKeepsTheRequestAtTheHeadWithItsId) {
    ServerConn lost = open();
    mgr.onLogined();
    mgr.breakWrites();
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":1})"), 2));
    uint32_t first = mgr.lastRequestId();
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":2})"), 2));
    mgr.dispatch();
    EXPECT_TRUE(logs.contains("---Socket--- error!!! C->S reqId " + std::to_string(first) +
                              " gamelogic.main.x request failed"));
    EXPECT_EQ(mgr.queuedCount(false), 2);
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_EQ(count("req " + std::to_string(first)), 1);  // told when queued, not again
    // the failed write shut the link down: one disconnect event
    EXPECT_EQ(mgr.getState(), qk::kNetClosed);
    mgr.dispatch();
    EXPECT_EQ(count("sysresp 1"), 1);
    EXPECT_EQ(mgr.queuedCount(false), 2);
    ServerConn c = open();
    mgr.onLogined();
    mgr.dispatch();
    ClientMessage m = nextRequest(c);
    EXPECT_EQ(m.id, first);
    EXPECT_EQ(m.body, bytesOf(R"({"a":1})"));
    mgr.dispatch();
    EXPECT_EQ(nextRequest(c).id, first + 1);
    EXPECT_EQ(mgr.pendingCount(), 2);
}

TEST_F(NetManagerTest, RequestAttachmentRules) {
    ServerConn c = open();
    mgr.onLogined();
    // empty body: no "_request"
    mgr.requestAsyn("gamelogic.main.x", Json::Value(), 2);
    mgr.dispatch();
    ClientMessage m1 = nextRequest(c);
    EXPECT_EQ(m1.body, bytesOf("{}"));
    c.send(responsePackage(m1.id, R"({"ok":1})"));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return game.received.size() == 1; }));
    EXPECT_FALSE(game.received[0].isMember("_request"));
    // an array reply to a non-empty request: no "_request", two error lines
    mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"k":2})"), 2);
    mgr.dispatch();
    ClientMessage m2 = nextRequest(c);
    c.send(responsePackage(m2.id, "[1,2]"));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return game.received.size() == 2; }));
    EXPECT_EQ(game.received[1], parseJson("[1,2]"));
    EXPECT_TRUE(logs.contains("_request save error: Id " + std::to_string(m2.id) + " Route gamelogic.main.x MsgGet"));
    EXPECT_TRUE(logs.contains("_request save error: Id " + std::to_string(m2.id) + " Route gamelogic.main.x _request"));
    // a reply nobody waits for is delivered without "_request"; an unknown route reaches nobody
    c.send(responsePackage(999, R"({"late":1})"));
    c.send(pushPackage("onNobody", R"({"x":1})"));
    c.send(pushPackage("onPush", R"({"y":1})"));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 1; }));
    EXPECT_EQ(game.received.size(), 2u);
    EXPECT_EQ(mgr.pendingCount(), 0);
}

TEST_F(NetManagerTest, ATickDeliversConnectsThenDataThenDisconnectsThenWritesOne) {
    ScriptedServer next;
    mgr.connect("127.0.0.1", server.port(), false);
    ServerConn first = server.accept();
    ASSERT_TRUE(first.valid());
    first.close();
    ASSERT_TRUE(waitUntil([&] { return threadOver(); }));
    // the first link's events still wait while a second one shakes hands and pushes
    mgr.connect("127.0.0.1", next.port(), false);
    ServerConn c = next.accept();
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; }));
    ASSERT_TRUE(c.send(pushPackage("onPush", R"({"n":1})")));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageData) == 1; }));
    mgr.requestAsyn("r.one", parseJson("{}"), 1);
    mgr.requestAsyn("r.two", parseJson("{}"), 1);
    uint32_t one = mgr.lastRequestId() - 1;
    listener.events.clear();
    mgr.dispatch();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"sysresp 0", "sysresp 0", "resp 0", "sysresp 1",
                                                         "req " + std::to_string(one)}));
    EXPECT_EQ(account.connects.size(), 2u);
    EXPECT_EQ(push.received.size(), 1u);
    ASSERT_EQ(account.disconnects.size(), 1u);
    EXPECT_TRUE(account.disconnects[0].isNull());
    EXPECT_EQ(nextRequest(c).route, "r.one");
    std::vector<uint8_t> body;
    EXPECT_FALSE(c.readPackageOfType(qk::kPackageData, body, 100));  // one write per tick
}

TEST_F(NetManagerTest, ReconnectFromADelegateRunsAtTheEndOfTheTick) {
    ScriptedServer second;
    ServerConn c = open();
    push.onReceive = [&](Json::Value& m) {
        if (m["n"].asInt() == 1) mgr.reconnect("127.0.0.1", second.port(), false);
    };
    mgr.requestAsyn("r.one", parseJson(R"({"v":1})"), 1);
    c.send(concat(pushPackage("onPush", R"({"n":1})"), pushPackage("onPush", R"({"n":2})")));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageData) == 2; }));  // both are queued first
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 2; }));
    // the tick's other delivery and its one write went to the first server
    ClientMessage m = nextRequest(c);
    EXPECT_EQ(m.route, "r.one");
    EXPECT_TRUE(c.waitClosed());
    ServerConn d = second.accept();
    ASSERT_TRUE(d.valid());
    EXPECT_TRUE(d.handshake());
    EXPECT_EQ(count("sysreq"), 1);
}

TEST_F(NetManagerTest, WhileAReconnectIsDeferredAClosedLinkTakesRequests) {
    const std::string warning = "---Msg--- C->S warning!! request error,because network state is closed.";
    auto warnings = [&] {
        int n = 0;
        for (const std::string& l : logs.lines()) n += l == warning;
        return n;
    };
    // the game's answer to a lost link: reconnect and send again, from the delegate
    account.onDisconnect = [&](Json::Value&) {
        mgr.reconnect("127.0.0.1", server.port(), false);
        EXPECT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":2})"), 2));
    };
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"a":1})"), 4));  // closed: "detect"
    EXPECT_EQ(warnings(), 1);
    mgr.dispatch();
    EXPECT_EQ(warnings(), 1);  // the second request was not refused, nor warned of
    EXPECT_EQ(mgr.queuedCount(false), 2);
    EXPECT_EQ(count("sysreq"), 1);
    account.onDisconnect = nullptr;
    ServerConn c = server.accept();
    ASSERT_TRUE(c.valid());
    ASSERT_TRUE(c.handshake());
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; }));
    mgr.onLogined();
    mgr.dispatch();
    EXPECT_EQ(nextRequest(c).body, bytesOf(R"({"a":1})"));
    mgr.dispatch();
    EXPECT_EQ(nextRequest(c).body, bytesOf(R"({"a":2})"));
}

TEST_F(NetManagerTest, ProtobufRouteAndRouteCodeOnTheWire) {
    ServerConn c = open(R"({"code":200,"sys":{"dict":{"gamelogic.main.x":300},"protos":{
        "client":{"gamelogic.main.x":{"n":{"option":"required","type":"int32","tag":1},"__tags":{"1":"n"}}},
        "server":{"gamelogic.main.x":{"ok":{"option":"required","type":"uInt32","tag":1},"__tags":{"1":"ok"}}}}}})");
    mgr.onLogined();
    mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"n":-1})"), 2);
    mgr.dispatch();
    std::vector<uint8_t> body;
    ASSERT_TRUE(c.readPackageOfType(qk::kPackageData, body));
    qk::qkBytes idBytes;
    qk::writeVarint(idBytes, mgr.lastRequestId());
    EXPECT_EQ(toHex(body), toHex(concat(concat(hex("01"), idBytes), hex("01 2c 08 01"))));
    c.send(package(qk::kPackageData, concat(concat(hex("04"), idBytes), hex("00 08 07"))));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return game.received.size() == 1; }));
    EXPECT_EQ(game.received[0], parseJson(R"({"ok":7,"_request":{"n":-1}})"));
}

TEST_F(NetManagerTest, BoundedStressOfRepliesAndPushes) {
    ServerConn c = open();
    mgr.onLogined();
    const int kRounds = 200;
    std::thread serverThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            std::vector<uint8_t> body;
            if (!c.readPackageOfType(qk::kPackageData, body)) return;
            ClientMessage m = parseClientMessage(body);
            c.send(concat(pushPackage("onPush", "{\"i\":" + std::to_string(i) + "}"),
                          responsePackage(m.id, "{\"i\":" + std::to_string(i) + "}")));
        }
    });
    for (int i = 0; i < kRounds; ++i) mgr.requestAsyn("gamelogic.main.x", parseJson("{\"i\":1}"), 2);
    bool done = pumpUntil(
        mgr, [&] { return game.received.size() == kRounds; }, 10000);
    serverThread.join();
    ASSERT_TRUE(done);
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(game.received[i]["i"].asInt(), i);
        EXPECT_EQ(push.received[i]["i"].asInt(), i);
    }
    EXPECT_EQ(mgr.pendingCount(), 0);
}

namespace {
struct DebugRecorder : qk::qkDebugDelegate {
    void OnNotify(int kind, const char* text) override { notes.emplace_back(kind, text); }
    bool saw(int kind, const std::string& fragment) const {
        for (const auto& n : notes)
            if (n.first == kind && n.second.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> notes;
};
}  // namespace

TEST_F(NetManagerTest, DebugNoticesCarryRoutesAndOnlyMaskedBodies) {
    DebugRecorder debug;
    qk::qkDebug::setDelegate(&debug);
    mgr.requestAsyn("connector.main.resetPwd", parseJson(R"({"oldPwd":"a1","newPwd":"b2"})"), 8);
    EXPECT_TRUE(debug.saw(qk::qkDebugRequest, "connector.main.resetPwd"));
    EXPECT_FALSE(debug.saw(qk::qkDebugRequestBody, ""));
    mgr.setTraceMask(0xff);
    mgr.requestAsyn("gamelogic.main.checkfcm", parseJson(R"({"userName":"n","id":"110101194912310010"})"), 8);
    EXPECT_TRUE(debug.saw(qk::qkDebugRequestBody, "\"***\""));
    EXPECT_FALSE(debug.saw(qk::qkDebugRequestBody, "110101"));
    EXPECT_FALSE(logs.contains("110101"));
    mgr.reconnect("127.0.0.1", server.port(), false);
    EXPECT_TRUE(debug.saw(qk::qkDebugConnection, "reconnect"));
    qk::qkDebug::setDelegate(nullptr);
}

TEST_F(NetManagerTest, TheSchedulerRunsTheDispatcherEveryFiftyMilliseconds) {
    auto* scheduler = new engine::Scheduler();
    mgr.scheduleDispatcher(scheduler);
    mgr.requestAsyn("gamelogic.main.x", parseJson("{}"), 4);  // closed: a "detect" event waits
    scheduler->update(0.04f);
    EXPECT_TRUE(account.disconnects.empty());
    scheduler->update(0.011f);
    ASSERT_EQ(account.disconnects.size(), 1u);
    EXPECT_EQ(account.disconnects[0], "detect");
    mgr.scheduleDispatcher(nullptr);
    EXPECT_FALSE(scheduler->isScheduled(
        ENGINE_SCHEDULE_SELECTOR(qk::qkNetWorkDispatcher<Json::Value>::sendNetWorkQueue), mgr.getDispatcher()));
    scheduler->release();
}

TEST_F(NetManagerTest, ALoginAnsweredAfterTheLinkEndedLeavesItClosed) {
    ServerConn c = open();
    account.onReceive = [&](Json::Value&) { mgr.onLogined(); };  // as the account check does
    mgr.requestAsyn(kRoute, parseJson(R"({"u":1})"), 1);
    mgr.dispatch();
    ClientMessage req = nextRequest(c);
    ASSERT_TRUE(c.send(responsePackage(req.id, R"({"code":0})")));
    c.close();
    ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetClosed; }));
    mgr.dispatch();  // the reply, then the disconnect event
    ASSERT_EQ(account.received.size(), 1u);
    EXPECT_EQ(count("sysresp 1"), 1);
    EXPECT_EQ(mgr.getState(), qk::kNetClosed);
    EXPECT_FALSE(mgr.requestAsyn("gamelogic.main.x", parseJson("{}"), 2));
    mgr.dispatch();
    EXPECT_FALSE(logs.contains("request failed"));
}

TEST_F(NetManagerTest, ABodyTooLargeToFrameIsDroppedNotRetried) {
    ServerConn c = open();
    mgr.onLogined();
    Json::Value body(Json::objectValue);
    body["s"] = std::string(qk::kPackageMaxBodyLength, 'x');
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", body, 2));
    uint32_t id = mgr.lastRequestId();
    mgr.dispatch();
    EXPECT_EQ(mgr.queuedCount(false), 0);
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_EQ(count("resp " + std::to_string(id)), 1);
    EXPECT_TRUE(logs.contains("request too large, dropped"));
}

// A server that stalls in the middle of a package, or sends a head no package
// can have, must not keep a dead link open: the deadlines are checked on every
// wake-up of the read, and an impossible head ends the link before any body is
// awaited. Each ends in one disconnect event and one line with its reason.
TEST_F(NetManagerTest, StalledAndImpossiblePackagesEndTheLinkWithTheirReason) {
    struct Case {
        const char* name;
        bool handshakeDone;         // the stall comes after the handshake (heartbeat 1 s)
        std::vector<uint8_t> sent;  // then these bytes, and nothing more
        int advanceMs;              // the manual clock is stepped by this much (0: not at all)
        std::string reason;
    };
    const Case cases[] = {
        {"partial head", true, hex("04 00"), 2001, "heartbeat timed out"},
        {"partial body", true, concat(hex("04 00 00 14"), bytesOf("{\"n\":")), 2001, "heartbeat timed out"},
        {"16 MiB head with 12 bytes", true, hex("04 ff ff ff 03 00 61 7b 22 6e 22 3a"), 0,
         "decode failure: package body of 16777215 bytes over the limit of 8388608"},
        {"unknown package type", true, hex("09 00 00 02 7b 7d"), 0, "decode failure: unknown package type 9"},
        {"package type 0", true, hex("00 00 00 00"), 0, "decode failure: unknown package type 0"},
        {"partial handshake reply head", false, hex("01 00"), 501, "handshake timed out"},
        {"partial handshake reply body", false, concat(hex("01 00 00 30"), bytesOf("{\"code\":")), 501,
         "handshake timed out"},
    };
    testsupport::ScopedManualClock clock;
    mgr.setHandshakeTimeout(500);
    for (const Case& k : cases) {
        listener.events.clear();
        account.disconnects.clear();
        logs.clear();
        mgr.connect("127.0.0.1", server.port(), false);
        ServerConn c = server.accept();
        ASSERT_TRUE(c.valid()) << k.name;
        if (k.handshakeDone) {
            ASSERT_TRUE(c.handshake(R"({"code":200,"sys":{"heartbeat":1}})")) << k.name;
            ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; })) << k.name;
        } else {
            std::vector<uint8_t> b;
            int t = 0;
            ASSERT_TRUE(c.readPackage(t, b)) << k.name;
            ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetHandshakeSent; })) << k.name;
        }
        int reads = mgr.waitingReads();
        ASSERT_TRUE(c.send(k.sent)) << k.name;
        if (k.advanceMs) {
            // the socket thread is inside the package read, waiting for bytes that never come
            ASSERT_TRUE(waitUntil([&] { return mgr.waitingReads() > reads; })) << k.name;
            EXPECT_FALSE(c.waitClosed(30)) << k.name;
            clock->advanceMillis(k.advanceMs);
        }
        EXPECT_TRUE(c.waitClosed()) << k.name;
        EXPECT_TRUE(pumpUntil(mgr, [&] { return disconnected(); })) << k.name;
        EXPECT_EQ(endLines(), std::vector<std::string>{endLine(k.reason)}) << k.name;
        mgr.dispatch();
        EXPECT_EQ(count("sysresp 1"), 1) << k.name;
        EXPECT_EQ(account.disconnects.size(), 1u) << k.name;
        mgr.shutdown();
    }
}

TEST_F(NetManagerTest, AServerThatAnswersTwoHeartbeatsAndThenGoesQuietTimesOut) {
    testsupport::ScopedManualClock clock;
    ServerConn c = open(R"({"code":200,"sys":{"heartbeat":1}})");
    ASSERT_TRUE(c.sendPackage(qk::kPackageHeartbeat, std::vector<uint8_t>{}));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageHeartbeat) == 1; }));
    std::vector<uint8_t> body;
    for (int answered = 1; answered <= 2; ++answered) {
        clock->advanceMillis(1001);  // the client's heartbeat, one interval after the server's
        ASSERT_TRUE(c.readPackageOfType(qk::kPackageHeartbeat, body)) << answered;
        ASSERT_TRUE(c.sendPackage(qk::kPackageHeartbeat, std::vector<uint8_t>{}));
        ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageHeartbeat) == answered + 1; })) << answered;
    }
    clock->advanceMillis(1001);  // its third heartbeat goes unanswered
    ASSERT_TRUE(c.readPackageOfType(qk::kPackageHeartbeat, body));
    EXPECT_FALSE(c.waitClosed(30));
    mgr.dispatch();
    EXPECT_FALSE(disconnected());
    clock->advanceMillis(2001);
    EXPECT_TRUE(c.waitClosed());
    ASSERT_TRUE(pumpUntil(mgr, [&] { return disconnected(); }));
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("heartbeat timed out")});
    EXPECT_EQ(account.disconnects.size(), 1u);
}

TEST_F(NetManagerTest, RandomBytesAfterTheHandshakeEndTheLink) {
    testsupport::ScopedManualClock clock;
    testsupport::AssertRecorder asserts;  // a random message may lack a route
    for (unsigned seed = 1; seed <= 24; ++seed) {
        listener.events.clear();
        logs.clear();
        std::mt19937 rng(seed);
        std::vector<uint8_t> noise(64);
        for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
        mgr.connect("127.0.0.1", server.port(), false);
        ServerConn c = server.accept();
        ASSERT_TRUE(c.handshake(R"({"code":200,"sys":{"heartbeat":1}})")) << seed;
        ASSERT_TRUE(waitUntil([&] { return mgr.getState() == qk::kNetWorking; })) << seed;
        ASSERT_TRUE(c.send(noise)) << seed;
        if (!c.waitClosed(50)) {
            clock->advanceMillis(2001);  // what did not end it at once, the heartbeat does
            EXPECT_TRUE(c.waitClosed()) << seed;
        }
        EXPECT_TRUE(pumpUntil(mgr, [&] { return disconnected(); })) << seed;
        std::vector<std::string> lines = endLines();
        EXPECT_EQ(lines.size(), 1u) << seed;
        mgr.dispatch();
        EXPECT_EQ(count("sysresp 1"), 1) << seed;
        mgr.shutdown();
    }
}

TEST_F(NetManagerTest, AProtobufReplyDecodesWithoutADelegateForItsRoute) {
    ServerConn c = open(R"({"code":200,"sys":{"protos":{"server":{"gamelogic.main.quiet":{
        "ok":{"option":"required","type":"uInt32","tag":1},"__tags":{"1":"ok"}}}}}})");
    mgr.onLogined();
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.quiet", parseJson(R"({"k":1})"), 2));
    uint32_t id = mgr.lastRequestId();
    mgr.dispatch();
    ClientMessage req = nextRequest(c);
    ASSERT_EQ(req.id, id);
    EXPECT_EQ(mgr.pendingCount(), 1);
    qk::qkBytes idBytes;
    qk::writeVarint(idBytes, id);
    ASSERT_TRUE(c.send(package(qk::kPackageData, concat(concat(hex("04"), idBytes), hex("00 08 07")))));
    ASSERT_TRUE(c.send(pushPackage("onPush", R"({"after":1})")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 1; }));
    EXPECT_EQ(count("resp " + std::to_string(id)), 1);  // the waiting indicator stops waiting
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_FALSE(disconnected());
    EXPECT_EQ(mgr.getState(), qk::kNetLoggedIn);
}

TEST_F(NetManagerTest, StopLeavesAWorkingLinkAlone) {
    testsupport::ScopedManualClock clock;
    mgr.setHandshakeTimeout(500);
    ServerConn c = open();
    mgr.stop();
    EXPECT_EQ(mgr.getState(), qk::kNetClosed);
    clock->advanceMillis(60000);  // long past the handshake time-out
    EXPECT_FALSE(c.waitClosed(60));
    ASSERT_TRUE(c.send(pushPackage("onPush", R"({"n":1})")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 1; }));
    EXPECT_FALSE(disconnected());
    EXPECT_FALSE(logs.contains("handshake timed out"));
    mgr.shutdown();
    mgr.dispatch();
    EXPECT_EQ(count("sysresp 1"), 1);
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("shut down")});
}

// A server that stops reading: the main thread writes what the socket takes
// and goes on; the socket thread finishes the rest in order, and its own
// heartbeat goes out only after the requests written before it.
TEST_F(NetManagerTest, TheMainThreadNeverWaitsOnAFullSocket) {
    testsupport::ScopedManualClock clock;
    ScriptedServer slow(256 * 1024);
    ServerConn c = openOn(slow, R"({"code":200,"sys":{"heartbeat":1}})");
    mgr.onLogined();
    const int kRequests = 32;  // 8 MiB: more than the kernel holds for a peer that does not read
    const std::string filler(256 * 1024, 'x');
    uint32_t first = mgr.lastRequestId() + 1;
    for (int i = 0; i < kRequests; ++i) {
        Json::Value body(Json::objectValue);
        body["i"] = i;
        body["s"] = filler;
        ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", body, 2));
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) mgr.dispatch();
    // a write that waited would take the whole send time-out (5 s) and fail
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GT(mgr.backlogBytes(), 0u) << "the socket never filled";
    EXPECT_EQ(mgr.queuedCount(false), 0);
    EXPECT_EQ(mgr.getState(), qk::kNetLoggedIn);
    EXPECT_FALSE(logs.contains("request failed"));

    // the socket thread writes a heartbeat of its own behind the backlog
    ASSERT_FALSE(mgr.backlogEndsWithHeartbeat());
    ASSERT_TRUE(c.sendPackage(qk::kPackageHeartbeat, std::vector<uint8_t>{}));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageHeartbeat) == 1; }));
    clock->advanceMillis(1001);
    ASSERT_TRUE(waitUntil([&] { return mgr.backlogEndsWithHeartbeat(); }));

    for (int i = 0; i < kRequests; ++i) {
        int type = 0;
        std::vector<uint8_t> body;
        ASSERT_TRUE(c.readPackage(type, body)) << i;
        ASSERT_EQ(type, qk::kPackageData) << i;
        ClientMessage m = parseClientMessage(body);
        EXPECT_EQ(m.id, first + static_cast<uint32_t>(i));
        Json::Value got = parseJson(std::string(m.body.begin(), m.body.end()));
        EXPECT_EQ(got["i"].asInt(), i);
        EXPECT_EQ(got["s"].asString().size(), filler.size());
    }
    int type = 0;
    std::vector<uint8_t> body;
    ASSERT_TRUE(c.readPackage(type, body));
    EXPECT_EQ(type, qk::kPackageHeartbeat);
    EXPECT_TRUE(waitUntil([&] { return mgr.backlogBytes() == 0; }));
    mgr.dispatch();
    EXPECT_FALSE(disconnected());
}

// A peer that takes nothing for the send time-out ends the link.
TEST_F(NetManagerTest, ABacklogThePeerNeverTakesEndsTheLink) {
    testsupport::ScopedManualClock clock;
    ScriptedServer slow(256 * 1024);
    ServerConn c = openOn(slow);
    mgr.onLogined();
    Json::Value body(Json::objectValue);
    body["s"] = std::string(12 << 20, 'x');
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", body, 2));
    mgr.dispatch();
    ASSERT_GT(mgr.backlogBytes(), 0u);
    clock->advanceMillis(4000);
    EXPECT_FALSE(pumpUntil(
        mgr, [&] { return disconnected(); }, 30));  // the server reads nothing, not even to see it closed
    // Five seconds without progress end it; while the kernel still took
    // bytes, the time-out starts again from then.
    for (int step = 0; step < 10 && !disconnected(); ++step) {
        clock->advanceMillis(5001);
        pumpUntil(
            mgr, [&] { return disconnected(); }, 200);
    }
    ASSERT_TRUE(disconnected());
    EXPECT_EQ(endLines(), std::vector<std::string>{endLine("write stalled: the server takes nothing", slow.port())});

    // the request never left whole: it waits at the head of its queue with
    // its id and is written whole on the next link
    uint32_t id = mgr.lastRequestId();
    ASSERT_TRUE(mgr.requestAsyn("gamelogic.main.x", parseJson(R"({"after":1})"), 8));
    mgr.dispatch();
    EXPECT_EQ(mgr.queuedCount(false), 2);
    EXPECT_EQ(mgr.pendingCount(), 0);
    EXPECT_TRUE(logs.contains("---Socket--- C->S reqId " + std::to_string(id) +
                              " gamelogic.main.x did not leave whole, queued again"));
    ServerConn d = open();
    mgr.onLogined();
    mgr.dispatch();
    ClientMessage again = nextRequest(d);
    EXPECT_EQ(again.id, id);
    EXPECT_EQ(parseJson(std::string(again.body.begin(), again.body.end()))["s"].asString().size(), size_t(12 << 20));
    mgr.dispatch();
    EXPECT_EQ(nextRequest(d).id, id + 1);
}

TEST(NetLog, LongTextsAreLoggedWhole) {
    testsupport::LogRecorder logs;
    std::string text(9000, 'a');
    text[4000] = 'b';
    text[8999] = 'c';
    qk::qkNetManager::LogLongStr(text);
    std::string joined;
    for (const std::string& l : logs.lines()) joined += l;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(logs.lines().size(), 3u);
}

// The main thread hands each delivered tree to the socket thread, which frees
// it on its next wake-up (here the 10 ms wait); a reply delivered after its
// link ended is freed by the main thread itself, and nothing waits.
TEST_F(NetManagerTest, DeliveredTreesAreFreedOnTheSocketThread) {
    ServerConn c = open();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.send(pushPackage("onPush", "{\"n\":[" + std::to_string(i) + "]}")));
    ASSERT_TRUE(pumpUntil(mgr, [&] { return push.received.size() == 3; }));
    EXPECT_TRUE(waitUntil([&] { return mgr.treesFreedBySocketThread() == 3; }));
    EXPECT_FALSE(mgr.treesFreedElsewhere());
    EXPECT_EQ(push.received[2], parseJson(R"({"n":[2]})"));  // the delegate's copy is its own

    ASSERT_TRUE(c.send(pushPackage("onPush", R"({"late":1})")));
    ASSERT_TRUE(waitUntil([&] { return mgr.handled(qk::kPackageData) == 4; }));
    mgr.shutdown();
    ASSERT_TRUE(threadOver());
    mgr.dispatch();
    ASSERT_EQ(push.received.size(), 4u);
    EXPECT_EQ(mgr.treesWaitingToBeFreed(), 0u);
    EXPECT_EQ(mgr.treesFreedBySocketThread(), 3);
}
