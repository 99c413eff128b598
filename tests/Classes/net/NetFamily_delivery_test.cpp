// Registration and delivery of message objects through the real network
// manager, against the scripted server on loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include "Classes/shell/ui/TipTestSupport.h"
#include "net/NetFamily.h"
#include "net/NetInGame.h"
#include "qkCore/net/ScriptedServer.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using namespace nettest;
using kelvo::NetErrorPolicy;
using kelvo::NetReplyShape;
using kelvo::NetSuccessTest;

// These tests create message objects on routes, link the network manager to a scripted server, and
// compare the exact journal of what each object heard. Creating an object registers it, so the
// order of creation decides who gets a route's replies and who hears a connection event first. The
// journal holds one-line JSON with its keys in sorted order, which is what makes plain string
// comparison work. Waiting means pumping the manager until an expected tip or journal line is
// there, after which the full list is checked for extra lines.
std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// A message object that journals what reaches it under its name.
class Named : public kelvo::NetFamily<> {
public:
    // With this shape a reply that has error text becomes a tip and reaches neither handler below.
    // Otherwise "success" must equal 1 for onSuccess(), and anything else goes to onFailure().
    Named(const char* name, const char* route)
        : NetFamily(route, NetReplyShape{NetErrorPolicy::TipStop, true, NetSuccessTest::EqualsOne, "success", 21}),
          m_name(name) {}
    bool request(const Json::Value& body) { return send(body); }
    // The event is journalled before the answer is given, so an object that stops the event still
    // leaves its line.
    bool connectCb(Json::Value& message) override {
        stubs::record((m_name + "::connectCb").c_str(), compact(message));
        return answerConnect;
    }
    bool disconnectCb(Json::Value& message) override {
        stubs::record((m_name + "::disconnectCb").c_str(), compact(message));
        return answerDisconnect;
    }
    // False lets a connection event go on to the next object, true ends it here. Tests set these
    // before the link opens.
    bool answerConnect = false;
    bool answerDisconnect = false;

protected:
    void onSuccess(Json::Value& reply) override { stubs::record((m_name + "::success").c_str(), compact(reply)); }
    void onFailure(Json::Value& reply) override { stubs::record((m_name + "::failure").c_str(), compact(reply)); }

private:
    std::string m_name;
};

class DeliveryTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        // The purge comes first so that the manager taken next is a new one, without routes
        // registered by an earlier test.
        qk::qkNetManager::purgeShareNetManager();
        mgr = qk::qkNetManager::shareNetManager();
        mgr->setWaitPeriod(10);
    }
    void TearDown() override {
        // The manager stops before the objects are released, so it cannot deliver to one that is
        // gone; it is purged last.
        mgr->shutdown();
        for (Named* n : objects) n->release();
        qk::qkNetManager::purgeShareNetManager();
        RunningSceneFixture::TearDown();
    }
    Named* make(const char* name, const char* route) {
        // The fixture owns the reference that comes with new and releases it in TearDown().
        objects.push_back(new Named(name, route));
        return objects.back();
    }
    ServerConn open() { return openWorkingLink(*mgr, server); }
    // Until the tips on the running scene are these.
    bool tipsShown(const std::vector<std::string>& tips) {
        return pumpUntil(*mgr, [&] { return tiptest::shown() == tips; });
    }
    bool journalHolds(const std::string& line) {
        return pumpUntil(*mgr, [&] { return stubs::journalHas(line); });
    }
    ScriptedServer server;
    qk::qkNetManager* mgr = nullptr;
    std::vector<Named*> objects;
    tiptest::TipStage m_tips;
};

TEST_F(DeliveryTest, TheLastRegistrationOfARouteGetsEverything) {
    stubs::ScopedJournal journal;
    // Two objects take the same route. The later one replaces the earlier for replies and for
    // connection events alike, so "first" must not appear in any list below.
    make("first", "gamelogic.main.lock");
    Named* second = make("second", "gamelogic.main.lock");
    make("mail", "onNewMail");
    ServerConn c = open();
    // One connect event: the second lock object hears it, the first not.
    EXPECT_EQ(stubs::journal(), (std::vector<std::string>{"second::connectCb true", "mail::connectCb true"}));
    stubs::resetJournal();

    mgr->onLogined();
    Json::Value body(Json::objectValue);
    body["id"] = 5;
    body["type"] = 1;
    ASSERT_TRUE(second->request(body));
    mgr->dispatch();
    std::vector<uint8_t> raw;
    ASSERT_TRUE(c.readPackageOfType(qk::kPackageData, raw));
    const ClientMessage sent = parseClientMessage(raw);
    EXPECT_EQ(sent.route, "gamelogic.main.lock");
    EXPECT_EQ(sent.body, bytesOf(R"({"id":5,"type":1})"));

    // The reply carries the id read from the request, which ties the two together. The server
    // sends no "_request"; the client side adds it before the handler runs.
    ASSERT_TRUE(c.send(responsePackage(sent.id, R"({"error":"","success":1})")));
    ASSERT_TRUE(journalHolds(R"(second::success {"_request":{"id":5,"type":1},"error":"","success":1})"));
    // A push to a registered route, then one nobody registered (dropped).
    ASSERT_TRUE(c.send(pushPackage("onNobody", R"({"x":1})")));
    // Sent after the unregistered push on the same link, so once its tip shows, the dropped one
    // has been dealt with too. Its error text makes it a tip, and the journal gets no line for it.
    ASSERT_TRUE(c.send(pushPackage("onNewMail", R"({"error":"full"})")));
    ASSERT_TRUE(tipsShown({"Tip full"}));
    c.close();
    // Mail was registered last and hears the disconnect last, so when its line is there the line
    // of "second" is there as well.
    ASSERT_TRUE(journalHolds("mail::disconnectCb null"));
    EXPECT_EQ(stubs::journal(), (std::vector<std::string>{
                                    R"(second::success {"_request":{"id":5,"type":1},"error":"","success":1})",
                                    "second::disconnectCb null",
                                    "mail::disconnectCb null",
                                }));
}

TEST_F(DeliveryTest, ConnectionEventsStopAtTheFirstTrue) {
    stubs::ScopedJournal journal;
    Named* a = make("a", "connector.main.accountCheck");
    make("b", "gamelogic.main.update");
    // Both answers are true, so neither event may reach "b", which was registered after "a".
    a->answerConnect = true;
    a->answerDisconnect = true;
    ServerConn c = open();
    c.close();
    ASSERT_TRUE(journalHolds("a::disconnectCb null"));
    EXPECT_EQ(stubs::journal(), (std::vector<std::string>{"a::connectCb true", "a::disconnectCb null"}));
}

}  // namespace
