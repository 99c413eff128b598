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
#include "Classes/net/messages/PeerLink.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

using peerlink::pumpUntil;

// Drives one client through login, storage download and two lock requests, pumping until each
// reply has been handled. The network manager and the game data are process-wide singletons, so
// they are purged around the test to keep state from leaking into the next one.
class LockPeerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
    }
    void TearDown() override {
        // This also runs when an ASSERT has left the test early, before its own shutdown; after a
        // full run it is a second call.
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
    // A skip inside the launch helper only leaves the helper, so the test must return here itself,
    // before the peer pointer is dereferenced.
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    testsupport::ScopedFileFolders folders;

    // The purge comes before the facade and storage pointers are fetched, since pointers taken
    // earlier would belong to the discarded singleton.
    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::NetInGame* facade = shelltest::game()->getNetInGame();
    kelvo::HeroStorageLib* storage = shelltest::game()->getHeroStorageLib();
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    ASSERT_NO_FATAL_FAILURE(peerlink::logIn(peer));

    facade->requestGetStorage();
    ASSERT_TRUE(pumpUntil([&] { return storage->getHeroFromStorage("2") != nullptr; })) << peer.log();
    EXPECT_EQ(37, storage->count()) << "the peer's whole storage";

    struct Case {
        int card;
        int lockFlag;  // after the reply
    };
    // Both requests ask for flag 1, so only the reply tells them apart: card 1 ends at 1, while
    // refused card 2 stays at 0. Code that stored the requested value whatever the answer would
    // fail on card 2.
    const Case cases[] = {{1, 1}, {2, 0}};
    for (const Case& c : cases) {
        shelltest::game()->SetDetailId(c.card, 0);
        facade->requesetLock(c.card, 1, 0, nullptr);
        // Without this check, a request that was never sent would satisfy the wait below at once.
        EXPECT_TRUE(facade->isLockAwaited()) << c.card;
        ASSERT_TRUE(pumpUntil([&] { return !facade->isLockAwaited(); })) << peer.log();
        EXPECT_EQ(c.lockFlag, storage->getHeroFromStorage(std::to_string(c.card).c_str())->lock_flag) << c.card;
    }

    mgr->shutdown();
    peer.stop();
}

}  // namespace
