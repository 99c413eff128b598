// End to end against the real pomelo server framework (tools/peers), started
// on 127.0.0.1 with a time limit and stopped by the process ids of every server
// process it forked. Skipped only when node is not installed at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ScriptedServer.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

using namespace nettest;
using testsupport::findNode;
using testsupport::peersDir;
using testsupport::PomeloPeer;
using testsupport::shellQuote;
using testsupport::startPomeloPeer;

TEST(NetPomeloPeer, GateLoginProtobufPushCompressedReplyHeartbeatAndKick) {
    std::string node = findNode();
    if (node.empty()) {
        if (testsupport::runningInCI()) FAIL() << "node is not installed";
        GTEST_SKIP() << "node is not installed";
    }
    std::string peers = peersDir();
    ASSERT_FALSE(peers.empty());
    ASSERT_EQ(std::system(("sh " + shellQuote(peers + "/install.sh")).c_str()), 0);

    testsupport::TempDir run;
    std::unique_ptr<PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(startPomeloPeer(node, peers, run.path(), started));
    PomeloPeer& peer = *started;

    testsupport::LogRecorder logs;
    // What the client logged, shown with a failure.
    auto clientLog = [&] {
        std::string out;
        for (const std::string& l : logs.lines()) out += l + "\n";
        return out;
    };
    qk::qkNetManager mgr;
    mgr.setWaitPeriod(20);
    RecordingListener listener;
    RecordingDelegate gate, account, card, pushMe, pushed, big, kick;
    mgr.setListener(&listener);
    mgr.addDelegate("gate.gateWay.queryEntry", &gate);
    mgr.addDelegate("connector.main.accountCheck", &account);
    mgr.addDelegate("gamelogic.main.card", &card);
    mgr.addDelegate("connector.main.pushMe", &pushMe);
    mgr.addDelegate("onPush", &pushed);
    mgr.addDelegate("connector.main.big", &big);
    mgr.addDelegate("connector.main.kickMe", &kick);
    auto disconnects = [&] {
        int n = 0;
        for (const auto& e : listener.events) n += e == "sysresp 1";
        return n;
    };

    // the gate: a short connection that ends after its one reply
    mgr.reconnect("127.0.0.1", peer.gatePort(), true);
    ASSERT_TRUE(mgr.requestAsyn("gate.gateWay.queryEntry", parseJson(R"({"userName":"u"})"), 1));
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return disconnects() == 1; }, 10000))
        << peer.log();
    ASSERT_EQ(gate.received.size(), 1u) << clientLog() << peer.log();
    const Json::Value& entry = gate.received[0];
    EXPECT_EQ(entry["code"].asInt(), 0);
    EXPECT_EQ(entry["host"].asString(), "127.0.0.1");
    EXPECT_EQ(entry["echo"]["userName"], "u");
    EXPECT_EQ(entry["_request"], parseJson(R"({"userName":"u"})"));
    EXPECT_TRUE(gate.disconnects.empty());

    // the connector: account check, then the normal queue flows
    mgr.reconnect(entry["host"].asString(), entry["port"].asInt(), false);
    mgr.requestAsyn("connector.main.accountCheck", parseJson(R"({"uid":7,"token":"good-token","password":"pw"})"), 1);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return account.received.size() == 1; }, 10000))
        << peer.log();
    EXPECT_EQ(account.received[0]["code"].asInt(), 0);
    EXPECT_EQ(account.received[0]["echo"]["uid"].asInt(), 7);
    EXPECT_EQ(account.received[0]["_request"]["token"], "good-token");
    mgr.onLogined();

    // protobuf in both directions, with zigzag int32 and a nested message type
    mgr.requestAsyn("gamelogic.main.card", parseJson(R"({"id":57,"name":"card1","list":[1,-1,300]})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return card.received.size() == 1; }, 10000))
        << peer.log();
    Json::Value reply = card.received[0];
    reply.removeMember("_request");
    EXPECT_EQ(reply, parseJson(R"({"success":1,"newcard":{"id":57,"name":"card1"},"list":[1,-1,300]})"));
    EXPECT_FALSE(logs.contains("decode error")) << "the reply did not come as protobuf";
    // the server's own bytes for that reply
    RecordingDelegate pbHex;
    mgr.addDelegate("connector.main.pbHex", &pbHex);
    mgr.requestAsyn("connector.main.pbHex",
                    parseJson(R"({"reply":{"success":1,"newcard":{"id":57,"name":"card1"},"list":[1,-1,300]}})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return pbHex.received.size() == 1; }, 10000))
        << peer.log();
    EXPECT_EQ(pbHex.received[0]["hex"], "0802120908391205636172643118030201d804");

    // a push on a dictionary route
    mgr.requestAsyn("connector.main.pushMe", parseJson(R"({"n":5})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return pushed.received.size() == 1 && pushMe.received.size() == 1; }, 10000));
    EXPECT_EQ(pushed.received[0], parseJson(R"({"n":5,"text":"pushed"})"));
    EXPECT_GT(mgr.protocol().routeCode("onPush"), 0u);
    EXPECT_GT(mgr.protocol().routeCode("gamelogic.main.card"), 0u);

    // a reply over 512 KB, zlib-compressed by the server
    mgr.requestAsyn("connector.main.big", parseJson(R"({"count":30000})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return big.received.size() == 1; }, 10000))
        << peer.log();
    ASSERT_EQ(big.received[0]["items"].size(), 30000u);
    EXPECT_EQ(big.received[0]["items"][29999]["name"], "item-29999");
    EXPECT_GT(Json::FastWriter().write(big.received[0]).size(), 524288u);

    // heartbeats keep the link alive past twice the server's interval
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300);
    pumpUntil(
        mgr, [&] { return std::chrono::steady_clock::now() > until; }, 3000);
    EXPECT_EQ(disconnects(), 1) << peer.log();
    EXPECT_EQ(mgr.getState(), qk::kNetLoggedIn);

    // a kick ends the connection with one disconnect event
    mgr.requestAsyn("connector.main.kickMe", parseJson("{}"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return disconnects() == 2; }, 10000))
        << peer.log();
    EXPECT_EQ(kick.received.size(), 1u);
    EXPECT_TRUE(mgr.wasKicked());
    EXPECT_EQ(account.disconnects.size(), 1u);
    mgr.shutdown();
    peer.stop();
}
