/*
 * Turns a scene number into a scene object. A constant table, indexed directly by the number,
 * gives each id its class name and creator, and a second array of the same length holds creators
 * that SetCreator puts in front of the table's. createScene asks the replacement first, then the
 * table, and otherwise builds a placeholder from the id and name. The scene comes back before its
 * content is built: UIMgr sets the init data and then calls OnInit.
 */
#include "shell/screens/SceneFactory.h"

#include "fight/screen/GameScene.h"
// Hero screens.
#include "hero/HeroStorageDetailLayer.h"
#include "hero/StorageScene.h"
#include "hero/UIHeroInfoLayer.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "hero/UIReplaceHeroLayer.h"
// Hero screens (c): resolve and sell.
#include "hero/UIResolveLayer.h"
#include "hero/UIResolveListLayer.h"
// Hero screens (c): the material bag.
#include "hero/MaterialBagLayer.h"
// Hero screens (b).
#include "hero/FragmentBagLayer.h"
#include "hero/SyntheticLayer.h"
#include "hero/UIHeroAdvancedLayer.h"
#include "hero/UIHeroUpdateLayer.h"
#include "hero/UIUpdateSkillLayer.h"
#include "hero/ZDNSortLayer.h"
#include "net/AntiAddiction.h"
#include "net/LoginLayer.h"
#include "net/LoginSelectLayer.h"
#include "net/buildRoleLayer.h"
#include "shell/screens/MainMenuScene.h"
#include "shell/screens/OtherScene.h"
#include "shell/screens/SettingScene.h"
#include "shell/screens/WaitingScene.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
// World road.
#include "world/AreaLayer.h"
#include "world/WorldScene.h"

namespace kelvo {

namespace {

// Three kinds of entry: a name with a creator is a finished screen, a name alone gives a
// placeholder, and no name means that the id has no scene at all.
struct SceneEntry {
    int id;
    const char* className;
    // Null: a placeholder until the screen lands.
    QMyScene* (*create)();
};

// Gives the creators one common type. A pointer to a create() that returns its own class does not
// convert to a pointer to a function returning QMyScene*, so the conversion happens inside this
// wrapper. WaitingScene::createScene already returns QMyScene* and goes into the table directly.
template <class Scene>
QMyScene* make() {
    return Scene::create();
}

// Ids 18 and 40 have no scene.
constexpr SceneEntry kScenes[] = {
    {0, "IllustratedHeroScene", nullptr},
    {1, "IllustratedInfoScene", nullptr},
    {2, "SettingScene", make<SettingScene>},
    {3, "OtherScene", make<OtherScene>},
    {4, "AchievementScene", nullptr},
    {5, "FriendScene", nullptr},
    {6, "SupportScene", nullptr},
    {7, "SupportHeroStorageScene", nullptr},
    {8, "FragmentBagScene", make<FragmentBagScene>},
    {9, "InboxScene", nullptr},
    {10, "BattlefieldReportScene", nullptr},
    {11, "EMoneyShopScene", nullptr},
    {12, "EMoneyShopGoodsScene", nullptr},
    {13, "LotteryScene", nullptr},
    {14, "LotteryResultScene", nullptr},
    {15, "VipScene", nullptr},
    {16, "WaitingScene", &WaitingScene::createScene},
    {17, "WorldScene", make<WorldScene>},
    {18, nullptr, nullptr},
    {19, "UIHeroAdvancedScene", make<UIHeroAdvancedScene>},
    {20, "SyntheticScene", make<SyntheticScene>},
    {21, "WorldBossScene", nullptr},
    {22, "WorldBossExtraScene", nullptr},
    {23, "UIHeroUpdateScene", make<UIHeroUpdateScene>},
    {24, "UIHeroInfoScene", make<UIHeroInfoScene>},
    {25, "MainMenuScene", make<MainMenuScene>},
    {26, "StorageScene", make<StorageScene>},
    {27, "UIHeroTeamInfoScene", make<UIHeroTeamInfoScene>},
    {28, "UIResolveScene", make<UIResolveScene>},
    {29, "UIResolveListScene", make<UIResolveListScene>},
    {30, "LoginResetPwdScene", make<LoginResetPwdScene>},
    {31, "LoginScene", make<LoginScene>},
    {32, "RegisterUserScene", make<RegisterUserScene>},
    {33, "UIUpdateSkillScene", make<UIUpdateSkillScene>},
    {34, "HeroStorageDetailScene", make<HeroStorageDetailScene>},
    {35, "UIReplaceHeroScene", make<UIReplaceHeroScene>},
    {36, "AreaScene", make<AreaScene>},
    {37, "LoginSelectScene", make<LoginSelectScene>},
    {38, "GameScene", make<GameScene>},
    {39, "ZDNSortScene", make<ZDNSortScene>},
    {40, nullptr, nullptr},
    {41, "ChoosePlayerScene", nullptr},
    {42, "FriendExchangeScene", nullptr},
    {43, "ExchangeBuildRoomScene", nullptr},
    {44, "WaitingToExchangeScene", nullptr},
    {45, "EntryExchangeRoomScene", nullptr},
    {46, "FriendEntryPvPUIScene", nullptr},
    {47, "rankListScene", nullptr},
    {48, "PvpQualifyingScene", nullptr},
    {49, "MaterialBagUIScene", make<MaterialBagUIScene>},
    {50, "AntiAddictionScene", make<AntiAddictionScene>},
    {51, "buildRoleScene", make<buildRoleScene>},
    {52, "playStartMvScene", make<playStartMvScene>},
    {53, "forgetPwdScene", make<forgetPwdScene>},
    {54, "celebrationGateScene", nullptr},
    {55, "TaskUiScene", nullptr},
    {56, "StarSpaceScene", nullptr},
    {57, "CustomizeChallengeScene", nullptr},
    {58, "ProductionStaffScene", nullptr},
    {59, "InvitationScene", nullptr},
    {60, "AlreadyInvitationScene", nullptr},
};
// Only the number of entries is checked here. The lookup goes by position and does not compare the
// id field, so the rows must stay in id order: two swapped rows would still compile and open each
// other's screens.
static_assert(sizeof(kScenes) / sizeof(kScenes[0]) == kSceneIdCount, "one entry per id");

// The guard in front of both arrays: callers index s_replaced only after this has answered
// non-null, which proves the id to be in range.
const SceneEntry* entryOf(int id) {
    if (id < 0 || id >= kSceneIdCount) return nullptr;
    const SceneEntry& entry = kScenes[id];
    // The name decides, not the creator, so id 5 passes with a null creator while 18 and 40 do
    // not.
    return entry.className ? &entry : nullptr;
}

// Creators put in place of the table's, by id.
CMySceneFactory::Creator s_replaced[kSceneIdCount] = {};

}  // namespace

QMyScene* CMySceneFactory::createScene(int id) {
    const SceneEntry* entry = entryOf(id);
    if (!entry) return nullptr;
    // A replacement's answer is final: when it returns null, neither the table's creator nor the
    // placeholder is tried.
    if (Creator replaced = s_replaced[id]) return replaced();
    return entry->create ? entry->create() : PlaceholderScene::create(id, entry->className);
}

// A replacement stays until the next call for the same id, and a null one uncovers the table's
// entry again. It also works for ids that have only a placeholder.
bool CMySceneFactory::SetCreator(int id, Creator create) {
    if (!entryOf(id)) return false;
    s_replaced[id] = create;
    return true;
}

// The name comes from the table even while a replacement creator is in place.
const char* CMySceneFactory::GetSceneClassName(int id) {
    const SceneEntry* entry = entryOf(id);
    return entry ? entry->className : nullptr;
}

PlaceholderScene* PlaceholderScene::create(int id, const char* className) {
    auto* scene = new PlaceholderScene();
    // Id and name are stored before init() because OnInit builds the label from them.
    scene->m_nId = id;
    scene->m_className = className ? className : "";
    if (!scene->init()) {
        // The reference from new is given back on failure. On success autorelease passes it to the
        // pool, so the caller must attach or retain the scene to keep it.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool PlaceholderScene::OnInit() {
    if (!QMyScene::OnInit()) return false;
    // For id 5 the text is "5 FriendScene".
    const std::string text = std::to_string(m_nId) + " " + m_className;
    m_pLabel = qk::qkTextLabel::create(text.c_str());
    // A label that cannot be made leaves an empty scene, which still counts as a success.
    if (!m_pLabel) return true;
    const engine::Size layout = UIMgr::GetInstance()->GetSizeConfig();
    // The anchor puts the label's middle, not its corner, on the position: a layout of 640 by 960
    // centres it at (320, 480).
    m_pLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
    m_pLabel->setPosition(engine::Point(layout.width / 2, layout.height / 2));
    addChild(m_pLabel);
    return true;
}

}  // namespace kelvo
