// What the tests of message objects against the pomelo peer share: an object
// that asks any route and keeps the answer, the bounded pump, the login road's
// two steps by hand, and the wait until the connector routes to a back end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"

namespace peerlink {

// Sends a body to its route and keeps the last reply.
class Asker : public kelvo::NetFamily<> {
public:
    explicit Asker(const char* route)
        : NetFamily(route, kelvo::NetReplyShape{kelvo::NetErrorPolicy::None, true, kelvo::NetSuccessTest::None,
                                                "success", 21}) {}
    bool request(const Json::Value& body) { return send(body); }
    bool request() { return send(Json::Value(Json::objectValue)); }
    Json::Value last;

protected:
    void onSuccess(Json::Value& reply) override { last = reply; }
};

// Dispatches (and runs the step, a frame) until done holds, 10 s at most.
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        mgr->dispatch();
        if (step) step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The connector learns of its back ends a moment after the peer is up: until
// then it answers their routes with an error. The route is asked with the
// body until the answer holds the key; use a route no object of the game
// holds yet (the route is the asker's, then nobody's until an object
// registers it).
inline void untilHandled(testsupport::PomeloPeer& peer, const char* route, const char* body, const char* key,
                         const std::function<void()>& step = {}) {
    auto* asker = new Asker(route);
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        asker->last = Json::Value();
        ASSERT_TRUE(asker->request(netjson::parse(body))) << route;
        ASSERT_TRUE(pumpUntil([&] { return !asker->last.isNull(); }, step)) << route << peer.log();
        answered = asker->last.isMember(key);
    }
    // The manager keeps a registered delegate until another takes its route:
    // a sink that lives as long as the process takes it from the asker, so
    // a later connect or disconnect event reaches nothing freed.
    static qk::qkNetRequestDelegate unheard;
    qk::qkNetManager::shareNetManager()->addDelegate(route, &unheard);
    asker->release();
    ASSERT_TRUE(answered) << route << " never reached its handler" << peer.log();
}

// Each (route, key) asked with an empty body.
inline void warmUp(testsupport::PomeloPeer& peer, const std::vector<std::pair<const char*, const char*>>& probes,
                   const std::function<void()>& step = {}) {
    for (const auto& probe : probes) ASSERT_NO_FATAL_FAILURE(untilHandled(peer, probe.first, "{}", probe.second, step));
}

// The game server the gate named, for a later reconnect.
struct GameServer {
    std::string host;
    int port = 0;
};

// The gate query (first time only) and the account check for the peer's
// token; the normal queue flows after.
inline void logIn(testsupport::PomeloPeer& peer, Asker* gate, Asker* account, bool first, GameServer& server,
                  const std::function<void()>& step = {}) {
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    if (first) {
        mgr->reconnect("127.0.0.1", peer.gatePort(), true);
        ASSERT_TRUE(gate->request(netjson::parse(R"({"userName":"u"})")));
        ASSERT_TRUE(pumpUntil([&] { return !gate->last.isNull(); }, step)) << peer.log();
        server.host = kelvo::replyText(gate->last, "host");
        server.port = kelvo::replyInt(gate->last, "port");
    }
    account->last = Json::Value();
    mgr->reconnect(server.host, server.port, false);
    ASSERT_TRUE(account->request(netjson::parse(R"({"uid":7,"token":"good-token","password":"pw"})")));
    ASSERT_TRUE(pumpUntil([&] { return !account->last.isNull(); }, step)) << peer.log();
    ASSERT_EQ(kelvo::replyInt(account->last, "code", -1), 0) << peer.log();
    mgr->onLogined();
    // A first login also waits until the connector routes to every back end.
    if (!first) return;
    ASSERT_NO_FATAL_FAILURE(warmUp(
        peer, {{"gamelogic.main.ping", "pong"}, {"passWorld.pass.ping", "pong"}, {"hall.hall.ping", "pong"}}, step));
}

// The same with askers of its own, gone after.
inline void logIn(testsupport::PomeloPeer& peer, const std::function<void()>& step = {}) {
    auto* gate = new Asker("gate.gateWay.queryEntry");
    auto* account = new Asker("connector.main.accountCheck");
    GameServer server;
    logIn(peer, gate, account, true, server, step);
    gate->release();
    account->release();
}

// A running scene, a fresh network manager and singleton; the objects a test
// makes are released before the manager goes.
class PeerLinkTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::GameSingleton::purgeGameSingleton();
    }
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        for (engine::Object* o : m_objects) o->release();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        RunningSceneFixture::TearDown();
    }
    template <class T, class... Args>
    T* make(Args... args) {
        T* o = new T(args...);
        m_objects.push_back(o);
        return o;
    }
    bool pumpUntil(const std::function<bool()>& done) {
        return peerlink::pumpUntil(done, [this] { frame(0); });
    }
    bool journalHolds(const std::string& line) {
        return pumpUntil([&] { return stubs::journalHas(line); });
    }
    void login(testsupport::PomeloPeer& peer, Asker* gate, Asker* account, bool first) {
        logIn(peer, gate, account, first, m_server, [this] { frame(0); });
    }
    void warmUp(testsupport::PomeloPeer& peer, const std::vector<std::pair<const char*, const char*>>& probes) {
        peerlink::warmUp(peer, probes, [this] { frame(0); });
    }
    // Has the connector's test handler push the body to the route.
    void pushThroughTheConnector(Asker* facade, const char* route, const char* body) {
        Json::Value ask(Json::objectValue);
        ask["push"] = route;
        ask["pushBody"] = netjson::parse(body);
        ASSERT_TRUE(facade->request(ask));
    }

    std::vector<engine::Object*> m_objects;
    GameServer m_server;
};

}  // namespace peerlink
