// The team, resolve and item requests against the pomelo peer: a card put
// into a team slot opens the team screen with the storage following the
// reply, a resolve opens the result list with the peer's soul and
// materials, an empty resolve's error opens nothing, a sale pushes the bag
// without the card, and an item used comes back with its new count.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/PeerLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "base/qkAvlTree.h"
#include "net/NetInGame.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

class HeroScreensPeerTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::GameSingleton::purgeGameSingleton();
        navtest::start({17});
        frame(0);
    }
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        RunningSceneFixture::TearDown();
    }
    std::function<void()> step() {
        return [this] { frame(0); };
    }
    bool pumpUntil(const std::function<bool()>& done) { return peerlink::pumpUntil(done, step()); }
    static int scene() { return kelvo::UIMgr::GetInstance()->GetCurrentSceneType(); }
    navtest::StandIns<17, 26, 27, 29, 49> m_standIns;
};

TEST_F(HeroScreensPeerTest, SlotResolveAndItemFromTheRealReplies) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    qk::qkNetManager::shareNetManager()->setWaitPeriod(20);
    ASSERT_NO_FATAL_FAILURE(peerlink::logIn(peer, step()));
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::NetInGame* facade = game->getNetInGame();
    kelvo::HeroStorageLib* storage = game->getHeroStorageLib();
    facade->requestGetStorage();
    ASSERT_TRUE(pumpUntil([&] { return storage->count() == 37; })) << peer.log();

    // Card 10 into the empty slot 4.
    game->setWhichFiledToReplace(4);
    game->SetDetailId(10, 0);
    game->setBagIdToReplace(0);
    game->setBagTypeNeedToReplace(0);
    facade->requestTeamSlot(4, 10);
    EXPECT_TRUE(facade->isTeamSlotAwaited());
    ASSERT_TRUE(pumpUntil([&] { return !facade->isTeamSlotAwaited() && scene() == 27; })) << peer.log();
    EXPECT_EQ(4, storage->getHeroFromStorage("10")->slot_id);

    // An empty resolve: the peer's error, no result list.
    facade->requestResolveCard(Json::Value(Json::arrayValue));
    for (int i = 0; i < 20; ++i) frame(0.05f);
    EXPECT_EQ(27, scene());

    // Cards 20 and 21 resolved: 50 soul, two of each of 301 to 303.
    facade->requestResolveCard(netjson::parse("[20,21]"));
    ASSERT_TRUE(pumpUntil([&] { return scene() == 29; })) << peer.log();
    EXPECT_DOUBLE_EQ(50, game->getCurResolveSoul());
    qk::qkAVLTree* gained = game->getcurMaterialArray();
    ASSERT_NE(nullptr, gained);
    std::string got;
    for (int id = gained->getFirstProxyId(); id != -1; id = gained->getNextProxyId(id))
        if (auto* row = dynamic_cast<kelvo::MaterialConfig*>(gained->getObjectByProxyId(id)))
            got += std::to_string(row->id) + "x" + std::to_string(row->num) + " ";
    EXPECT_EQ("301x2 302x2 303x2 ", got);
    EXPECT_EQ(nullptr, storage->getHeroFromStorage("20")) << "the resolved cards leave the storage";
    EXPECT_EQ(35, storage->count());

    // Card 22 sold: gone from the storage, the bag pushed.
    facade->requestSellCard(netjson::parse("[22]"));
    ASSERT_TRUE(pumpUntil([&] { return scene() == 26; })) << peer.log();
    EXPECT_EQ(nullptr, storage->getHeroFromStorage("22"));
    EXPECT_EQ(34, storage->count());

    // Item 304 used: three held on the peer, two left.
    kelvo::MaterialConfig held;
    held.id = 304;
    held.num = 3;
    game->getCardMaterial()->addMaterial(304, &held);
    facade->requestUseItem(304);
    ASSERT_TRUE(pumpUntil([&] { return scene() == 49; })) << peer.log();
    auto* row = dynamic_cast<kelvo::MaterialConfig*>(game->getCardMaterial()->getMaterialFromTree("304"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(2, row->num);

    qk::qkNetManager::shareNetManager()->shutdown();
    peer.stop();
}

}  // namespace
