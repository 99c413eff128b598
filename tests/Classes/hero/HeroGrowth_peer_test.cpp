// The growth requests against the pomelo peer: a level-up (the card's new
// level from the reply, the holdings lowered by the "updateRoleInfo" push),
// an advancement (the card becomes its advanced form at level 1) and a
// synthesis (the made hero selected and scene 20 opened, a refused one
// selecting nothing), each from the real reply.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/net/messages/PeerLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "net/NetInGame.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"

namespace {

using peerlink::pumpUntil;

class GrowthPeerTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
    }
    void TearDown() override {
        qk::qkNetManager::shareNetManager()->shutdown();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
        while (!ui->GetSceneStack().empty()) ui->ResetSceneStack();
        kelvo::GameSingleton::purgeGameSingleton();
        kelvo::CFragmentMgr::Release();
        stubs::resetJournal();
        EngineFixture::TearDown();
    }
    navtest::StandIns<17, 20> m_standIns;
};

TEST_F(GrowthPeerTest, LevelUpAdvanceAndSynthesisFromTheRealReplies) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    testsupport::ScopedFileFolders folders;

    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::GameSingleton* game = shelltest::game();
    kelvo::NetInGame* facade = game->getNetInGame();
    kelvo::HeroStorageLib* storage = game->getHeroStorageLib();
    qk::qkNetManager* mgr = qk::qkNetManager::shareNetManager();
    mgr->setWaitPeriod(20);
    ASSERT_NO_FATAL_FAILURE(peerlink::logIn(peer));
    facade->requestGetStorage();
    ASSERT_TRUE(pumpUntil([&] { return storage->getHeroFromStorage("13") != nullptr; })) << peer.log();
    navtest::start({17});

    // Card 3 (hero 3, level 3) to level 5: 200 souls and 20 coins of the
    // peer's 20,000 and 50,000.
    facade->requestUpgrade(3, 0, 5);
    ASSERT_TRUE(facade->isUpgradeAwaited());
    ASSERT_TRUE(pumpUntil([&] { return !facade->isUpgradeAwaited() && game->getCuteSoleNum() == 19800.0; }))
        << peer.log();
    EXPECT_EQ(5, storage->getHeroFromStorage("3")->level);
    EXPECT_EQ(49980.0, game->getCoin());

    // Card 13 (hero 1, after_id 2) advances.
    facade->requestUpgrade(13, 1, 0);
    ASSERT_TRUE(pumpUntil([&] { return !facade->isUpgradeAwaited(); })) << peer.log();
    EXPECT_EQ(2, storage->getHeroFromStorage("13")->hero_id);
    EXPECT_EQ(1, storage->getHeroFromStorage("13")->level);

    // Hero 9 is refused, hero 4 made; the replies come in order, so the
    // refusal was handled when the success is.
    kelvo::CFragmentMgr* fragments = kelvo::CFragmentMgr::GetInstance();
    stubs::resetJournal();
    fragments->ReqSynthetic(9);
    fragments->ReqSynthetic(4);
    ASSERT_TRUE(pumpUntil([&] { return stubs::journalHas("CGalleryMgr::OnSelectHero 4"); })) << peer.log();
    EXPECT_FALSE(stubs::journalHas("CGalleryMgr::OnSelectHero 9"));
    EXPECT_EQ(0u, navtest::where().rfind("at 20", 0)) << navtest::where();
    EXPECT_EQ(2, game->GetDBTypeHeroDetail());
    EXPECT_EQ(4, game->GetDetailId());

    mgr->shutdown();
    peer.stop();
}

}  // namespace
