// The message objects of the world boss, friends, mail, chat and invitations
// on a working link to the scripted server: each row's call, the send it
// journals, then what the server's reply or push does (manager calls, tips,
// boxes, scene switches, a result layer on the scene).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/net/messages/FacadeLink.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "world/FightBossResultLayer.h"

namespace sociallink {

using namespace nettest;

// One request and its reply: the journal up to the send ("send <route>
// <body>[ flags n]" and what the call did besides), then the reply's effects.
struct Row {
    const char* name;
    std::function<void()> call;
    std::vector<std::string> sent;
    std::string reply;
    std::vector<std::string> effects;
};

// One push and its effects.
struct PushRow {
    const char* name;
    const char* route;
    std::string body;
    std::vector<std::string> effects;
};

constexpr const char* kSentinelRoute = "testSentinel";

// Heard after every push before it on the same link: a push was handled.
struct Sentinel : qk::qkNetRequestDelegate {
    void netReceiveHandle(Json::Value&) override { ++seen; }
    int seen = 0;
};

class SocialLinkTest : public facadetest::FacadeLinkTest {
protected:
    void SetUp() override {
        FacadeLinkTest::SetUp();
        boxtest::closeAll();
        mgr->addDelegate(kSentinelRoute, &sentinel);
        c = open();
        resetEffects();
    }
    void TearDown() override {
        boxtest::closeAll();
        for (engine::Object* object : m_objects) object->release();
        m_objects.clear();
        FacadeLinkTest::TearDown();
    }
    // A message object as its owner makes it (registered for the test).
    template <class Message>
    Message* make() {
        auto* message = new Message();
        m_objects.push_back(message);
        return message;
    }
    // The journal without the singleton's getters, sends included.
    static std::vector<std::string> journalLines() {
        std::vector<std::string> out;
        for (const std::string& line : stubs::journal())
            if (line.rfind("GameSingleton::get", 0) != 0) out.push_back(line);
        return out;
    }
    // Tips, journal, boxes ("MsgBox <box>"), a result layer on the running
    // scene, then where the game stands after a push since the start.
    std::vector<std::string> seen() {
        std::vector<std::string> out = tiptest::shown();
        for (const std::string& line : journalLines()) out.push_back(line);
        for (const std::string& box : boxtest::boxes()) out.push_back("MsgBox " + box);
        for (engine::Node* scene : tiptest::stageScenes()) {
            std::vector<engine::Node*> all;
            GetNodeAllChild(scene, all);
            for (engine::Node* node : all)
                if (auto* layer = dynamic_cast<kelvo::FightBossResultLayer*>(node))
                    out.push_back("result layer " + std::to_string(layer->GetDamage()) +
                                  (layer->isOpened() ? " shown" : " waiting"));
        }
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }
    void clearEffects() {
        stubs::resetJournal();
        tiptest::clear();
        boxtest::closeAll();
        answers();
    }
    // The call, its send, and the reply on the scene the call was made on.
    void run(const Row& row) {
        SCOPED_TRACE(row.name);
        clearEffects();
        row.call();
        EXPECT_EQ(row.sent, journalLines());
        std::vector<ClientMessage> wire = written(c, 1);
        ASSERT_EQ(1u, wire.size());
        clearEffects();
        answer(c, wire[0].id, row.reply);
        frame(0);
        EXPECT_EQ(row.effects, seen());
    }
    // A push, handled once the sentinel behind it is heard.
    void pushAndWait(const std::string& route, const std::string& body) {
        const int before = sentinel.seen;
        ASSERT_TRUE(c.send(pushPackage(route, body)));
        ASSERT_TRUE(c.send(pushPackage(kSentinelRoute, "{}")));
        ASSERT_TRUE(pumpUntil(*mgr, [&] { return sentinel.seen > before; })) << route;
    }
    void run(const PushRow& row) {
        SCOPED_TRACE(row.name);
        clearEffects();
        pushAndWait(row.route, row.body);
        frame(0);
        EXPECT_EQ(row.effects, seen());
    }

    senttest::RecordSends m_sends;
    navtest::StandIns<16, 20, 21, 22, 23> m_standIns;
    Sentinel sentinel;
    ServerConn c;
    std::vector<engine::Object*> m_objects;
};

}  // namespace sociallink
