// The peer tests' way onto the pomelo peer: a message object that sends a
// body to any route and keeps the reply, the gate query and account check of
// a login, and a route asked until its back end's handler answers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Classes/net/NetJson.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "net/qkNetManager.h"
#include "support/PomeloPeer.h"

namespace peertest {

// Sends a body to its route and keeps the last reply.
class Asker : public kelvo::NetFamily<> {
public:
    explicit Asker(const char* route)
        : NetFamily(route, kelvo::NetReplyShape{kelvo::NetErrorPolicy::None, true, kelvo::NetSuccessTest::None,
                                                "success", 21}) {}
    bool request(const Json::Value& body) { return send(body); }
    Json::Value last;

protected:
    void onSuccess(Json::Value& reply) override { last = reply; }
};

// Dispatches (and runs a frame through step) until done holds, 10 s at most.
inline bool pumpFor(const std::function<bool()>& done, const std::function<void()>& step) {
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        mgr->dispatch();
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The gate query, then the account check on the connector it names.
inline void logIn(testsupport::PomeloPeer& peer, const std::function<void()>& step) {
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    auto* gate = new Asker("gate.gateWay.queryEntry");
    auto* account = new Asker("connector.main.accountCheck");
    mgr->reconnect("127.0.0.1", peer.gatePort(), true);
    ASSERT_TRUE(gate->request(netjson::parse(R"({"userName":"u"})")));
    ASSERT_TRUE(pumpFor([&] { return !gate->last.isNull(); }, step)) << peer.log();
    mgr->reconnect(kelvo::replyText(gate->last, "host"), kelvo::replyInt(gate->last, "port"), false);
    ASSERT_TRUE(account->request(netjson::parse(R"({"uid":7,"token":"good-token","password":"pw"})")));
    ASSERT_TRUE(pumpFor([&] { return !account->last.isNull(); }, step)) << peer.log();
    ASSERT_EQ(kelvo::replyInt(account->last, "code", -1), 0) << peer.log();
    mgr->onLogined();
    gate->release();
    account->release();
}

// The connector learns of its back ends a moment after the peer is up: the
// route is asked until its handler answers with the key (the asking object
// gives the route back to whoever registers it next).
inline void untilHandled(testsupport::PomeloPeer& peer, const char* route, const char* body, const char* key,
                         const std::function<void()>& step) {
    auto* asker = new Asker(route);
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        asker->last = Json::Value();
        ASSERT_TRUE(asker->request(netjson::parse(body)));
        ASSERT_TRUE(pumpFor([&] { return !asker->last.isNull(); }, step)) << route << peer.log();
        answered = asker->last.isMember(key);
    }
    asker->release();
    ASSERT_TRUE(answered) << route << " never reached its handler" << peer.log();
}

}  // namespace peertest
