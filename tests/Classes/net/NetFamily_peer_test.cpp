// Message objects end to end against the pomelo peer: "_request" attached,
// the error rules, and pushes to a registered and to an unregistered route.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "net/NetFamily.h"
#include "net/ReplyRead.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

using kelvo::NetErrorPolicy;
using kelvo::NetReplyShape;
using kelvo::NetSuccessTest;

using netjson::compact;
using netjson::parse;

// One test takes message objects through a whole session with a running pomelo peer: the gate
// gives a host and port, the connector accepts the account, and the peer then answers with
// whatever body the request asks for. Named keeps its last successful reply for the test to read
// and journals each outcome for the final comparison. Nothing arrives unless the manager is
// dispatched, so each wait is a loop of dispatching and checking. The steps depend on each other:
// the second link needs the gate's reply, and the answers come after the login.
class Named : public kelvo::NetFamily<> {
public:
    Named(const char* name, const char* route, const NetReplyShape& shape) : NetFamily(route, shape), m_name(name) {}
    bool request(const Json::Value& body) { return send(body); }
    // Null until a first success, which is what the waits test for. A failure does not touch it,
    // so a refused request ends in a timeout and not in a wrong value.
    Json::Value last;

protected:
    void onSuccess(Json::Value& reply) override {
        last = reply;
        stubs::record((m_name + "::success").c_str(), compact(reply));
    }
    void onFailure(Json::Value& reply) override { stubs::record((m_name + "::failure").c_str(), compact(reply)); }

private:
    std::string m_name;
};

class FacadePeerTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        // Drops a manager left by an earlier test. The next call of shareNetManager() then starts
        // with no routes registered.
        qk::qkNetManager::purgeShareNetManager();
    }
    void TearDown() override {
        // Shutdown comes before the releases so that no late message reaches a released object.
        qk::qkNetManager::shareNetManager()->shutdown();
        for (Named* n : objects) n->release();
        qk::qkNetManager::purgeShareNetManager();
        RunningSceneFixture::TearDown();
    }
    Named* make(const char* name, const char* route, const NetReplyShape& shape) {
        objects.push_back(new Named(name, route, shape));
        return objects.back();
    }
    // Dispatches until done holds (10 s at most).
    static bool pumpUntil(const std::function<bool()>& done) {
        qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // Messages are handled before the condition is checked, so done() sees what this round
            // brought in. The pause of 2 ms keeps the loop from using a full core, and a condition
            // still false after 10 s gives false.
            mgr->dispatch();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Until the tips on the running scene are these.
    static bool tipsShown(const std::vector<std::string>& tips) {
        return pumpUntil([&] { return tiptest::shown() == tips; });
    }
    static bool journalHolds(const std::string& line) {
        return pumpUntil([&] { return stubs::journalHas(line); });
    }
    std::vector<Named*> objects;
    tiptest::TipStage m_tips;
};

TEST_F(FacadePeerTest, RepliesAndPushesThroughTheFamilyBase) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    // A fatal failure or a skip inside a helper function ends just that helper. The macro and the
    // IsSkipped() check below carry each of them over to this test, before the peer pointer is
    // used.
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;

    // Without a success test any reply counts as a success, so the gate's reply and the push body
    // {"n":2} need no "success" field. The second shape turns error text into a tip and asks for
    // "success" equal to 1.
    const NetReplyShape plain{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
    const NetReplyShape rule{NetErrorPolicy::TipStop, true, NetSuccessTest::EqualsOne, "success", 21};
    Named* gate = make("gate", "gate.gateWay.queryEntry", plain);
    Named* account = make("account", "connector.main.accountCheck", plain);
    Named* answer = make("answer", "connector.facade.answer", rule);
    make("pushed", "onFacadePush", plain);
    stubs::ScopedJournal journal;
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);

    mgr->reconnect("127.0.0.1", peer.gatePort(), true);
    // The request is made before anything has been dispatched on the new link; the wait below
    // drives both the connection and the reply.
    ASSERT_TRUE(gate->request(parse(R"({"userName":"u"})")));
    ASSERT_TRUE(pumpUntil([&] { return !gate->last.isNull(); })) << peer.log();
    const std::string host = kelvo::replyText(gate->last, "host");
    const int port = kelvo::replyInt(gate->last, "port");
    ASSERT_EQ(host, "127.0.0.1");

    // The second link goes to the address the gate handed out, not to the gate's own port.
    mgr->reconnect(host, port, false);
    ASSERT_TRUE(account->request(parse(R"({"uid":7,"token":"good-token","password":"pw"})")));
    ASSERT_TRUE(pumpUntil([&] { return !account->last.isNull(); })) << peer.log();
    // The fallback of -1 keeps a reply without a "code" from passing as the 0 of an accepted
    // account.
    ASSERT_EQ(kelvo::replyInt(account->last, "code", -1), 0) << peer.log();
    mgr->onLogined();
    // The gate and account replies were journalled too. Clearing them leaves the final list to the
    // answers and the push.
    stubs::resetJournal();

    // "_request" comes back with the reply; success equal to 1.
    ASSERT_TRUE(answer->request(parse(R"({"answer":{"success":1,"v":"x"}})")));
    ASSERT_TRUE(journalHolds(R"(answer::success {"_request":{"answer":{"success":1,"v":"x"}},"success":1,"v":"x"})"))
        << peer.log();
    // The error rule: a tip, and the handler ends.
    ASSERT_TRUE(answer->request(parse(R"({"answer":{"error":"denied %s","success":1}})")));
    // The %s must come through as it is: error text from the server is shown as text, not used as
    // a format. The reply leaves no journal line.
    ASSERT_TRUE(tipsShown({"Tip denied %s"})) << peer.log();
    // An empty error follows the success path, here to a failed test.
    ASSERT_TRUE(answer->request(parse(R"({"answer":{"error":"","success":0}})")));
    ASSERT_TRUE(
        journalHolds(R"(answer::failure {"_request":{"answer":{"error":"","success":0}},"error":"","success":0})"))
        << peer.log();
    // A push nobody registered is dropped; a registered one arrives.
    ASSERT_TRUE(answer->request(parse(R"({"answer":{"success":2},"push":"onNobody","pushBody":{"n":1}})")));
    ASSERT_TRUE(answer->request(parse(R"({"answer":{"success":3},"push":"onFacadePush","pushBody":{"n":2}})")));
    // The registered push was asked for after the unregistered one, so its arrival is the sign
    // that the dropped push had its chance.
    ASSERT_TRUE(journalHolds(R"(pushed::success {"n":2})")) << peer.log();
    // Five lines from five requests and two pushes: the denied answer became a tip, and the push
    // to "onNobody" left nothing.
    EXPECT_EQ(
        stubs::journal(),
        (std::vector<std::string>{
            R"(answer::success {"_request":{"answer":{"success":1,"v":"x"}},"success":1,"v":"x"})",
            R"(answer::failure {"_request":{"answer":{"error":"","success":0}},"error":"","success":0})",
            R"(answer::failure {"_request":{"answer":{"success":2},"push":"onNobody","pushBody":{"n":1}},"success":2})",
            R"(answer::failure {"_request":{"answer":{"success":3},"push":"onFacadePush","pushBody":{"n":2}},"success":3})",
            R"(pushed::success {"n":2})",
        }));
    // The client closes its link first, so the peer is not stopped under an open connection.
    mgr->shutdown();
    peer.stop();
}

}  // namespace
