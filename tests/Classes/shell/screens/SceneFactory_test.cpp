// The scene table: every id's class name, the ids without a scene, and the
// placeholder that stands for a screen not built yet.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/Array.h"
#include "fight/screen/GameScene.h"
#include "hero/HeroStorageDetailLayer.h"
#include "hero/StorageScene.h"
#include "hero/UIHeroInfoLayer.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "hero/UIReplaceHeroLayer.h"
#include "hero/UIResolveLayer.h"
#include "hero/UIResolveListLayer.h"
// Hero screens (c): the material bag.
#include "hero/MaterialBagLayer.h"
#include "hero/UIHeroUpdateLayer.h"
#include "hero/UIUpdateSkillLayer.h"
#include "hero/FragmentBagLayer.h"
#include "hero/SyntheticLayer.h"
#include "hero/UIHeroAdvancedLayer.h"
#include "hero/ZDNSortLayer.h"
#include "net/AntiAddiction.h"
#include "net/LoginLayer.h"
#include "net/LoginSelectLayer.h"
#include "net/buildRoleLayer.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/screens/MainMenuScene.h"
#include "shell/screens/OtherScene.h"
#include "shell/screens/SceneFactory.h"
#include "shell/screens/SettingScene.h"
#include "shell/screens/WaitingScene.h"
#include "text/qkTextLabel.h"
#include "world/AreaLayer.h"
#include "world/WorldScene.h"

using kelvo::CMySceneFactory;
using kelvo::PlaceholderScene;

namespace {

// Id order; "" for the ids without a scene.
const char* const kNames[kelvo::kSceneIdCount] = {
    "IllustratedHeroScene",
    "IllustratedInfoScene",
    "SettingScene",
    "OtherScene",
    "AchievementScene",
    "FriendScene",
    "SupportScene",
    "SupportHeroStorageScene",
    "FragmentBagScene",
    "InboxScene",
    "BattlefieldReportScene",
    "EMoneyShopScene",
    "EMoneyShopGoodsScene",
    "LotteryScene",
    "LotteryResultScene",
    "VipScene",
    "WaitingScene",
    "WorldScene",
    "",
    "UIHeroAdvancedScene",
    "SyntheticScene",
    "WorldBossScene",
    "WorldBossExtraScene",
    "UIHeroUpdateScene",
    "UIHeroInfoScene",
    "MainMenuScene",
    "StorageScene",
    "UIHeroTeamInfoScene",
    "UIResolveScene",
    "UIResolveListScene",
    "LoginResetPwdScene",
    "LoginScene",
    "RegisterUserScene",
    "UIUpdateSkillScene",
    "HeroStorageDetailScene",
    "UIReplaceHeroScene",
    "AreaScene",
    "LoginSelectScene",
    "GameScene",
    "ZDNSortScene",
    "",
    "ChoosePlayerScene",
    "FriendExchangeScene",
    "ExchangeBuildRoomScene",
    "WaitingToExchangeScene",
    "EntryExchangeRoomScene",
    "FriendEntryPvPUIScene",
    "rankListScene",
    "PvpQualifyingScene",
    "MaterialBagUIScene",
    "AntiAddictionScene",
    "buildRoleScene",
    "playStartMvScene",
    "forgetPwdScene",
    "celebrationGateScene",
    "TaskUiScene",
    "StarSpaceScene",
    "CustomizeChallengeScene",
    "ProductionStaffScene",
    "InvitationScene",
    "AlreadyInvitationScene",
};

// The ids whose screen is built: the factory makes the screen itself.
bool isBuiltScreen(int id, kelvo::QMyScene* scene) {
    // A second way to recognise a built screen, used for id 16, which has no entry in kBuilt.
    // False sends the caller on to the placeholder check, so a wrong class at 16 fails there.
    switch (id) {
    case 16: return dynamic_cast<kelvo::WaitingScene*>(scene) != nullptr;
    default: return false;
    }
}

// Adds nothing to the drawing fixture. It gives the tests m_context, which they check before they
// create scenes.
class SceneFactoryTest : public drawtest::DrawTest {};

// The screens built so far, each with the test of its class.
template <class Scene>
bool is(kelvo::QMyScene* scene) {
    // A null scene gives false as well, because dynamic_cast of null is null. A class derived from
    // Scene would also pass.
    return dynamic_cast<Scene*>(scene) != nullptr;
}
// Each id points to an instance of is<>, a plain function that tests the scene's class. A screen
// that gets its own class needs an entry here; without one the test below takes it for a
// placeholder and stops at the failed cast. The order of the entries does not matter.
const std::map<int, bool (*)(kelvo::QMyScene*)> kBuilt = {
    {2, is<kelvo::SettingScene>},
    {3, is<kelvo::OtherScene>},
    {25, is<kelvo::MainMenuScene>},
    {24, is<kelvo::UIHeroInfoScene>},
    // Hero screens (b).
    {23, is<kelvo::UIHeroUpdateScene>},
    {33, is<kelvo::UIUpdateSkillScene>},
    {19, is<kelvo::UIHeroAdvancedScene>},
    {20, is<kelvo::SyntheticScene>},
    {8, is<kelvo::FragmentBagScene>},
    {26, is<kelvo::StorageScene>},
    {34, is<kelvo::HeroStorageDetailScene>},
    {39, is<kelvo::ZDNSortScene>},
    {38, is<kelvo::GameScene>},
    {17, is<kelvo::WorldScene>},
    // The world road.
    {36, is<kelvo::AreaScene>},
    // The login screens.
    {30, is<kelvo::LoginResetPwdScene>},
    {31, is<kelvo::LoginScene>},
    {32, is<kelvo::RegisterUserScene>},
    {37, is<kelvo::LoginSelectScene>},
    {50, is<kelvo::AntiAddictionScene>},
    {51, is<kelvo::buildRoleScene>},
    {52, is<kelvo::playStartMvScene>},
    {53, is<kelvo::forgetPwdScene>},
    // Hero screens: team and replacement.
    {27, is<kelvo::UIHeroTeamInfoScene>},
    {35, is<kelvo::UIReplaceHeroScene>},
    // Hero screens (c): resolve and sell.
    {28, is<kelvo::UIResolveScene>},
    {29, is<kelvo::UIResolveListScene>},
    // Hero screens (c): the material bag.
    {49, is<kelvo::MaterialBagUIScene>},
};

}  // namespace

// Every id takes one of three ways: no scene at all, a built screen checked by its class, or a
// placeholder that has to carry the right id and name.
TEST_F(SceneFactoryTest, EveryIdItsClassAndTheIdsWithoutAScene) {
    if (!m_context) return;
    for (int id = 0; id < kelvo::kSceneIdCount; ++id) {
        kelvo::QMyScene* scene = CMySceneFactory::createScene(id);
        // True for an empty name, which the table has at 18 and 40. There both the scene and the
        // class name have to be null.
        if (!*kNames[id]) {
            EXPECT_EQ(nullptr, scene) << id;
            EXPECT_EQ(nullptr, CMySceneFactory::GetSceneClassName(id)) << id;
            continue;
        }
        // The name is checked for built screens and placeholders alike, before the ways part. It
        // is the text that is compared, not the pointer.
        EXPECT_STREQ(kNames[id], CMySceneFactory::GetSceneClassName(id)) << id;
        if (const auto built = kBuilt.find(id); built != kBuilt.end()) {
            // The map's function does the cast, so a placeholder left at a built id fails here
            // although its class name is right.
            EXPECT_TRUE(built->second(scene)) << id << " is its own class";
            continue;
        }
        if (isBuiltScreen(id, scene)) continue;
        auto* placeholder = dynamic_cast<PlaceholderScene*>(scene);
        // An assertion, because the lines below use the pointer. It ends the whole test, so the
        // ids after a failing one are not looked at.
        ASSERT_NE(nullptr, placeholder) << id;
        EXPECT_EQ(id, placeholder->GetSceneId());
        EXPECT_EQ(kNames[id], placeholder->GetClassName());
    }
    // One below the first id, the first past the last one in the table, which is 60, and one far
    // outside: each has to give null and not read beyond the table.
    for (int id : {-1, 61, 1000}) {
        EXPECT_EQ(nullptr, CMySceneFactory::createScene(id)) << id;
        EXPECT_EQ(nullptr, CMySceneFactory::GetSceneClassName(id)) << id;
    }
}

// The placeholder is built by hand, without a scene switch, so the test makes the calls itself in
// order: create, set the data, then OnInit.
TEST_F(SceneFactoryTest, PlaceholderShowsItsIdAndClassInTheLayout) {
    if (!m_context) return;
    // The static_cast is valid only while id 4 is a placeholder. Once that screen gets its own
    // class, this test needs another id that is still without one.
    auto* scene = static_cast<PlaceholderScene*>(CMySceneFactory::createScene(4));
    ASSERT_NE(nullptr, scene);
    // Creating the scene makes no label yet, so code that reads it before OnInit has to expect
    // null.
    EXPECT_EQ(nullptr, scene->GetLabel()) << "built by OnInit";
    scene->setInitData(4);
    ASSERT_TRUE(scene->OnInit());
    ASSERT_NE(nullptr, scene->GetLabel());
    // The id, a space and the class name, taken from the factory's own table for id 4.
    EXPECT_STREQ("4 AchievementScene", scene->GetLabel()->getString());
    // The label hangs in the layout node and not directly in the scene, so the position checked
    // next is in that node's coordinates.
    EXPECT_EQ(scene->GetLayoutNode(), scene->GetLabel()->getParent());
    EXPECT_EQ(engine::Point(320, 480), scene->GetLabel()->getPosition());
    // The data set before OnInit has to survive it.
    EXPECT_EQ(4, scene->getInitData());
}
