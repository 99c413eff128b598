// The singleton's making and end, in a program of their own: the managers
// it makes are made once a process, so their order shows only at the first
// making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/qkAvlTree.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/base/AutoreleasePool.h"
#include "net/data/SkillTree.h"
#include "net/messages/NetFriendSendEnergy.h"
#include "net/messages/NetGetStorage.h"
#include "net/messages/NetOnAddFriendPass.h"
#include "net/messages/NetOnFriendPassUpdate.h"
#include "net/messages/NetPassBossInfo.h"
#include "net/messages/NetUpdate.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/UIMgr.h"
#include "stubs/LifeLog.h"
#include "net/messages/NetOnUpdateRoleInfo.h"
#include "net/messages/NetRoleRate.h"
#include "shell/ui/WaitingMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/GuideStepLayer.h"

namespace {

using kelvo::GameSingleton;
using Lines = std::vector<std::string>;

// Counts the delegates that are a T or derive from it. A count shows a double registration as 2,
// which a plain search would miss.
template <class T>
int heard(const std::vector<qk::qkNetResponseDelegate<Json::Value>*>& delegates) {
    int n = 0;
    for (auto* d : delegates) n += dynamic_cast<T*>(d) != nullptr;
    return n;
}

TEST(GameSingletonMaking, ManagersInOrderThenTheBarAndTheOwnedObjects) {
    testsupport::ScopedFileFolders folders;
    stubs::ScopedJournal journal;
    // If something in this program had made the singleton earlier, the managers would already
    // exist and the order below could not be seen, so the test stops here.
    ASSERT_FALSE(GameSingleton::IsInitialized());
    stubs::clearLifeLog();
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // The bar is bound last, after the eight managers exist; the scroll message manager must be
    // there before it can be bound.
    EXPECT_EQ((Lines{"ChatMgr created", "CMailMgr created", "CActivityMgr created", "PvpRankMgr created",
                     "SignMgr created", "CombatReportMgr created", "CustomizeChallengeMgr created",
                     "ScrollMessageMgr created", "ScrollMessageMgr bound to the bar"}),
              stubs::lifeLog());

    // The objects must be there straight after the making, with no login or other call in between.
    EXPECT_NE(nullptr, game->getMonsterLib());
    EXPECT_NE(nullptr, game->getHeroLib());
    EXPECT_NE(nullptr, game->getSceneData());
    EXPECT_NE(nullptr, game->getHeroStorageLib());
    EXPECT_NE(nullptr, game->getinGameData());
    EXPECT_NE(nullptr, game->getMaterialData());
    EXPECT_NE(nullptr, game->getHeroLibData());
    EXPECT_NE(nullptr, game->getPVPRoomMember());
    EXPECT_NE(nullptr, game->getPVPRoomListData());
    EXPECT_NE(nullptr, game->getNetInGame());
    EXPECT_NE(nullptr, game->getPhoneLocation());
    EXPECT_NE(nullptr, game->getEnemyInfo());
    EXPECT_NE(nullptr, game->getFontStyle());
    EXPECT_NE(nullptr, game->getFriendLib());
    EXPECT_NE(nullptr, game->getCardMaterial());
    EXPECT_NE(nullptr, game->getSupportBag());
    EXPECT_NE(nullptr, game->getAreaPosRecord());
    EXPECT_NE(nullptr, game->getKeyBox());
    // Null is ruled out before the count is read, and the trees hold nothing until a login or a
    // message fills them.
    for (qk::qkAVLTree* tree : {game->getcurMaterialArray(), game->getTeamTree(), game->getIpConfig(),
                                game->getTaskTree(), game->getFreeGate()}) {
        ASSERT_NE(nullptr, tree);
        EXPECT_EQ(0, tree->count());
    }
    // Both caches work on the one skill tree.
    ASSERT_NE(nullptr, game->getSkillTree());
    // The same pointer is asked for, not equal content: with two trees, a skill stored through one
    // cache would be missing from the other.
    EXPECT_EQ(game->getSkillTree(), game->getSkillData()->getSkillTree());
    ASSERT_NE(nullptr, game->getSpriteBatch());
    EXPECT_EQ(29, game->getSpriteBatch()->getCapacity());

    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    ASSERT_NE(nullptr, game->getPlayerInfo());
    ASSERT_NE(nullptr, game->getGuideStepContent());
    // The making itself puts both layers up, the bar and the guide layer in different groups.
    EXPECT_EQ(2, ui->GetTopLayerGroup(game->getPlayerInfo()));
    EXPECT_EQ(8, ui->GetTopLayerGroup(game->getGuideStepContent()));
    EXPECT_NE(nullptr, kelvo::CStringMgr::Instance());

    // One copy of the list serves all the counts below, so they speak of the same moment.
    const auto delegates = qk::qkNetManager::shareNetManager()->receiveDelegates();
    // One is the exact number wanted: with 0 the message would go unheard, with 2 it would be
    // handled twice.
    EXPECT_EQ(1, heard<kelvo::NetOnNewCard>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetOnRefreshStaticTable>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetOnUpdateRoleInfo>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetRoleRate>(delegates));
    // The gate manager's own message objects.
    EXPECT_EQ(1, heard<kelvo::NetPassBossInfo>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetFriendSendEnergy>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetOnAddFriendPass>(delegates));
    EXPECT_EQ(1, heard<kelvo::NetOnFriendPassUpdate>(delegates));
    // The journal has been open since before the making, so a call to a stubbed manager during it
    // would be listed here; creations go to the life log instead.
    EXPECT_EQ(Lines{}, stubs::journal()) << "making calls no neighbour";
    // The waiting manager hears the network manager's waits.
    qk::qkNetManager::shareNetManager()->reconnect("127.0.0.1", 9, true);
    EXPECT_EQ(1u, kelvo::CWaitingMgr::GetInstance()->GetWaitingEvents().count(1)) << "the connect's system wait";
    // The connect was started just for its wait, so it is ended before the singleton goes.
    qk::qkNetManager::shareNetManager()->shutdown();

    // The end: the chat manager goes with it, the next making brings it back
    // and nothing else is made again.
    GameSingleton::purgeGameSingleton();
    EXPECT_FALSE(GameSingleton::IsInitialized());
    // The log still holds the nine lines of the first making, so the last line alone is compared.
    EXPECT_EQ("ChatMgr released", stubs::lifeLog().back());
    stubs::clearLifeLog();
    GameSingleton::shareGameSingleton();
    // Two lines instead of nine: the other managers outlive the singleton, while the bar is new
    // and has to be bound again.
    EXPECT_EQ((Lines{"ChatMgr created", "ScrollMessageMgr bound to the bar"}), stubs::lifeLog());
    GameSingleton::purgeGameSingleton();
    // The singleton goes before the network manager, the order used again at the end of the test.
    qk::qkNetManager::purgeShareNetManager();
    // The gate manager outlives both; a fresh network manager hears its routes.
    GameSingleton::shareGameSingleton();
    // The new network manager starts with no delegates, so a count of 1 means that the making
    // registered the surviving gate manager's objects again, and once only.
    EXPECT_EQ(1, heard<kelvo::NetPassBossInfo>(qk::qkNetManager::shareNetManager()->receiveDelegates()));
    EXPECT_EQ(1, heard<kelvo::NetOnFriendPassUpdate>(qk::qkNetManager::shareNetManager()->receiveDelegates()));
    GameSingleton::purgeGameSingleton();
    qk::qkNetManager::purgeShareNetManager();
    // Objects waiting in the pool are released here, inside the test, and not at some later drain.
    engine::AutoreleasePool::current().drain();
}

}  // namespace
