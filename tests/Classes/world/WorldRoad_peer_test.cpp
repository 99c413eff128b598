// The world road against the pomelo peer: logged in, the gates of a map
// point asked for, the dialog built from the real boss reply on the world
// map, the centre card entered, and the waiting scene 16 opened with init 1
// by the real gate reply.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/net/NetJson.h"
#include "Classes/net/messages/PeerLink.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "fight/model/FightMgr.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SceneData.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/PomeloPeer.h"
#include "support/TestSupport.h"
#include "world/DungeonInfoMgr.h"
#include "world/SelectGateLayer.h"

namespace {

using kelvo::DungeonInfoMgr;

// Point 101 of area 1 as the peer's tree has it; gate 1019 is not in the
// peer's tree.
constexpr const char* kScene = R"({"1":{"sub_scene":{"1":{"sub_scene":{"101":{"sub_scene":{
  "1011":{"pass_id":1011},"1012":{"pass_id":1012},"1013":{"pass_id":1013},"1019":{"pass_id":1019}}}}}}}})";

class WorldRoadPeerTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::GameSingleton::purgeGameSingleton();
        navtest::start({17});
        frame(0);
    }
    void TearDown() override {
        DungeonInfoMgr::GetInstance()->clearGateLayer();
        DungeonInfoMgr::GetInstance()->clearGateInfo();
        qk::qkNetManager::shareNetManager()->shutdown();
        qk::qkNetManager::purgeShareNetManager();
        stubs::resetJournal();
        kelvo::GameSingleton::purgeGameSingleton();
        RunningSceneFixture::TearDown();
    }
    std::function<void()> step() {
        return [this] { frame(0); };
    }
    navtest::StandIns<16, 17> m_standIns;
};

TEST_F(WorldRoadPeerTest, FromThePointToTheWaitingScene) {
    testsupport::TempDir run;
    std::unique_ptr<testsupport::PomeloPeer> started;
    ASSERT_NO_FATAL_FAILURE(testsupport::launchPomeloPeer(run.path(), started));
    if (IsSkipped()) return;
    testsupport::PomeloPeer& peer = *started;
    qk::qkNetManager::shareNetManager()->setWaitPeriod(20);
    ASSERT_NO_FATAL_FAILURE(peerlink::logIn(peer, step()));
    ASSERT_NO_FATAL_FAILURE(
        peerlink::untilHandled(peer, "gamelogic.main.getPassInfo", R"({"pass_id":"1011"})", "1011", step()));
    DungeonInfoMgr* mgr = DungeonInfoMgr::GetInstance();
    // The game's own objects take the routes back.
    mgr->registerRoutes();
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::NetInGame* facade = game->getNetInGame();
    ASSERT_NE(nullptr, facade);
    shelltest::freshSceneData().readMapJson(netjson::parse(kScene));
    game->setWorldSceneId(1);
    game->setAreaSceneId(101);
    game->setDifferentGate(2);
    game->setCurPassId(1011);  // 1011 passed, 1012 playable
    game->setEnergyNum(50);
    game->setMaxBagNum(10);
    kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
    for (int id = 1; id <= 4; ++id) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = id;
        card->hero_id = 100 + id;
        card->slot_id = id;
        storage.setHeroInStorage(std::to_string(id).c_str(), card);
    }

    mgr->c2s_boss();
    ASSERT_TRUE(peerlink::pumpUntil([&] { return mgr->getGateLayer() != nullptr; }, step())) << peer.log();
    EXPECT_EQ(1, mgr->getSelectPass());
    EXPECT_EQ("boss_1012.png", mgr->getBossIcon()) << "the peer's boss of the selected gate";
    EXPECT_EQ(12, mgr->getBossInfo().monster_armor);
    int unknown = -1;
    for (const kelvo::BOSSINFO& boss : mgr->getBossList())
        if (boss.pass_id == 1019) unknown = boss.monster_id;
    EXPECT_EQ(0, unknown) << "a gate the peer does not know: a record without a monster";

    // The centre card: the checks pass and the gate is entered.
    ASSERT_TRUE(mgr->getGateLayer()->entryPass());
    mgr->clearGateLayer();
    ASSERT_TRUE(peerlink::pumpUntil([&] { return kelvo::UIMgr::GetInstance()->GetCurrentSceneType() == 16; }, step()))
        << peer.log();
    EXPECT_EQ("at 16, 1, 0 back 17", navtest::where());
    EXPECT_EQ(1012, kelvo::CFightMgr::GetInstance()->GetGateFootPrint());
    EXPECT_EQ(120, kelvo::CFightMgr::GetInstance()->GetPassTime());
}

}  // namespace
