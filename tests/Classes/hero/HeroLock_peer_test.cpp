// The favourite lock against the pomelo peer: logged in, the storage from
// "gamelogic.main.getHeroLib", then "gamelogic.main.lock" taken for one card
// and refused for another, each seen in the storage from the real reply.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/SingletonHolders.h"
#include "net/NetFamily.h"
#include "net/NetInGame.h"
#include "net/ReplyRead.h"
#include "qkCore/net/ScriptedServer.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

using kelvo::NetErrorPolicy;
using kelvo::NetReplyShape;
using kelvo::NetSuccessTest;
using netjson::parse;

// Sends a body to its route and keeps the last reply.
class Asker : public kelvo::NetFamily<> {
public:
    explicit Asker(const char* route)
        : NetFamily(route, NetReplyShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21}) {}
    bool request(const Json::Value& body) { return send(body); }
    Json::Value last;

protected:
    void onSuccess(Json::Value& reply) override { last = reply; }
};

bool pumpUntil(const std::function<bool()>& done) {
    return nettest::pumpUntil(*qk::qkNetManager::shareNetManager(), done, 10000);
}

class LockPeerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
    }
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::GameSingleton::purgeGameSingleton();
        stubs::resetJournal();
        EngineFixture::TearDown();
    }
};

TEST_F(LockPeerTest, TakenAndRefusedFromTheRealReply) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    testsupport::ScopedFileFolders folders;

    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::NetInGame* facade = shelltest::game()->getNetInGame();
    auto* gate = new Asker("gate.gateWay.queryEntry");
    auto* account = new Asker("connector.main.accountCheck");
    kelvo::HeroStorageLib* storage = shelltest::game()->getHeroStorageLib();
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    mgr->reconnect("127.0.0.1", peer.gatePort(), true);
    ASSERT_TRUE(gate->request(parse(R"({"userName":"u"})")));
    ASSERT_TRUE(pumpUntil([&] { return !gate->last.isNull(); })) << peer.log();
    mgr->reconnect(kelvo::replyText(gate->last, "host"), kelvo::replyInt(gate->last, "port"), false);
    ASSERT_TRUE(account->request(parse(R"({"uid":7,"token":"good-token","password":"pw"})")));
    ASSERT_TRUE(pumpUntil([&] { return !account->last.isNull(); })) << peer.log();
    mgr->onLogined();

    facade->requestGetStorage();
    ASSERT_TRUE(pumpUntil([&] { return storage->getHeroFromStorage("2") != nullptr; })) << peer.log();

    struct Case {
        int card;
        int lockFlag;  // after the reply
    };
    const Case cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        shelltest::game()->SetDetailId(c.card, 0);
        facade->requesetLock(c.card, 1, 0, nullptr);
        EXPECT_TRUE(facade->isLockAwaited()) << c.card;
        ASSERT_TRUE(pumpUntil([&] { return !facade->isLockAwaited(); })) << peer.log();
        EXPECT_EQ(c.lockFlag, storage->getHeroFromStorage(std::to_string(c.card).c_str())->lock_flag) << c.card;
    }

    mgr->shutdown();
    peer.stop();
    for (engine::Object* o : std::vector<engine::Object*>{gate, account}) o->release();
}

}  // namespace
