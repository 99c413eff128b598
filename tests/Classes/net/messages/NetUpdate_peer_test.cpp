// One static-table update cycle against the pomelo peer: logged in, the
// eight questions, the storage, then the tables-changed push and its box.
#include <gtest/gtest.h>

#include "Classes/shell/ui/BoxTestSupport.h"

#include <functional>
#include <memory>
#include <string>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/PeerLink.h"
#include "io/qkDocument.h"
#include "net/NetFamily.h"
#include "net/NetInGame.h"
#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/MaterialData.h"
#include "net/messages/NetUpdate.h"
#include "qkCore/net/ScriptedServer.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using netjson::parse;
using peerlink::Asker;
using peerlink::pumpUntil;

// Fixture that gives the test a network manager and a journal of its own, by purging the shared
// ones both before and after.
class UpdatePeerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
    }
    // Also runs when an assertion ended the test early, so the link is shut here again even though
    // a full run has already closed it. The purge follows the shutdown, and the engine goes last
    // because the manager still needs it.
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        EngineFixture::TearDown();
    }
};

TEST_F(UpdatePeerTest, ACycleThenThePush) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    // Keeps the table files of this run in folders of its own, so the cache read back below was
    // written by this cycle.
    testsupport::ScopedFileFolders folders;

    kelvo::GameSingleton::purgeGameSingleton();  // no table answer counted yet
    // Fetched after the purge: pointers taken from the earlier game would no longer be valid.
    kelvo::NetInGame* facade = shelltest::game()->getNetInGame();
    kelvo::NetUpdate* update = nullptr;
    // The facade makes its own NetUpdate, so the test looks it up by type. It stays the facade's
    // property and is missing from the releases at the end for that reason.
    for (qk::qkNetRequestDelegate* m : facade->members())
        if (auto* found = dynamic_cast<kelvo::NetUpdate*>(m)) update = found;
    ASSERT_NE(nullptr, update);
    // Registered after the facade: these hear the login road's replies.
    auto* gate = new Asker("gate.gateWay.queryEntry");
    auto* account = new Asker("connector.main.accountCheck");
    auto* pusher = new Asker("connector.facade.answer");
    auto* onRefresh = new kelvo::NetOnRefreshStaticTable();
    kelvo::HeroStorageLib* storage = shelltest::game()->getHeroStorageLib();
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);

    peerlink::GameServer server;
    ASSERT_NO_FATAL_FAILURE(peerlink::logIn(peer, gate, account, true, server));

    // Sets four versions. The other four are taken from what the client holds, which for the price
    // table is 0.
    kelvo::checkVer versions;
    versions.m_sceneVer = 1;
    versions.m_heroVer = 2;
    versions.m_materialVer = 3;
    versions.m_skillVer = 4;
    // Each request takes the next id, so the difference counts the questions without looking into
    // the peer.
    const uint32_t before = mgr->lastRequestId();
    facade->requestUpdate(&versions);
    EXPECT_EQ(before + 8, mgr->lastRequestId()) << "eight questions";
    // Two counts are awaited, because the end of the cycle also asks for the hero storage, whose
    // answer is counted separately. Waiting for one could stop before the heroes are stored.
    ASSERT_TRUE(pumpUntil([&] { return kelvo::GameSingleton::shareGameSingleton()->getReceiveDataNum() == 2; }))
        << peer.log();

    // Every answer came back: the server's versions are the asked plus 100.
    const Json::Value& record = update->versionRecord();
    // The scene was asked with 1 and is recorded as 101. The price was asked with 0, which gives
    // 100.
    EXPECT_EQ(101, record["scene_version"].asInt());
    EXPECT_EQ(102, record["hero_version"].asInt());
    EXPECT_EQ(103, record["material_version"].asInt());
    EXPECT_EQ(104, record["skill_version"].asInt());
    EXPECT_EQ(100, record["price_version"].asInt());
    // The document reads the stored file back, so this checks the disk and not just the record in
    // memory. The version is kept as text.
    qk::qkDocument cache("materialInfo");
    ASSERT_TRUE(cache.loadWritablePathFile("materialFile.data"));
    EXPECT_EQ("103", cache.getVersion());
    EXPECT_NE(nullptr, storage->getHeroFromStorage("1"));
    EXPECT_NE(nullptr, storage->getHeroFromStorage("2"));
    EXPECT_EQ(2, kelvo::GameSingleton::shareGameSingleton()->getReceiveDataNum()) << "the storage answer and the cycle";

    // The connector pushes that the tables changed.
    ASSERT_TRUE(pusher->request(parse(R"({"answer":{},"push":"onFlushCehuaTable","pushBody":{}})")));
    ASSERT_TRUE(pumpUntil([&] { return boxtest::has("built-in, 20, , , 0, null, false"); })) << peer.log();

    mgr->shutdown();
    peer.stop();
    // Released by hand because the test created them with new, and after the shutdown, so no late
    // reply can reach a destroyed object.
    for (engine::Object* o : std::vector<engine::Object*>{gate, account, pusher, onRefresh}) o->release();
}

}  // namespace
