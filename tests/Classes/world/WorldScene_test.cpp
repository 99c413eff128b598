// The world scene on the offscreen GL context: storage state 16 on entry and
// the sky's two gradients (0E182F, 191B42, 73C3EF) split at H / 2 - 200,
// probed where the map pictures are absent; on entry the announcement or the
// sign-in panel, the back key to the channel kit, the tutorial map's stand-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/ToolbarWithScene.h"
#include "stubs/StubJournal.h"
#include "world/NewGuideWorldLayer.h"
#include "world/WorldScene.h"
#include "world/WorldScrollLayer.h"

namespace {

class WorldSceneTest : public screentest::ScreenTest {
protected:
    std::string layout() const override { return ""; }
    static bool near(uint32_t got, unsigned rgb) {
        const uint32_t want = (rgb << 8) | 0xFFu;
        for (int shift : {24, 16, 8})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
};

TEST_F(WorldSceneTest, SkyAndStorageState) {
    if (!m_context) return;
    game()->setStorageState(3);
    // Scene 17 of the factory, as the game enters it.
    ASSERT_TRUE(kelvo::CMySceneFactory::SetCreator(
        17, [] { return static_cast<kelvo::QMyScene*>(kelvo::WorldScene::create()); }));
    engine::Node* scene = enter(17);
    kelvo::CMySceneFactory::SetCreator(17, nullptr);
    ASSERT_NE(nullptr, dynamic_cast<kelvo::WorldScene*>(scene));
    EXPECT_EQ(16, game()->getStorageState());
    // 191B42 rising to 73C3EF over the bottom 280 (960 / 2 - 200), then to
    // 0E182F over the 680 above: the colour at a probe's height by hand
    // (below the player bar at the top).
    auto lerp = [](unsigned from, unsigned to, float t) {
        unsigned out = 0;
        for (int shift : {16, 8, 0}) {
            const float a = static_cast<float>((from >> shift) & 0xFF), b = static_cast<float>((to >> shift) & 0xFF);
            out |= static_cast<unsigned>(a + (b - a) * t + 0.5f) << shift;
        }
        return out;
    };
    using kelvo::WorldLayer;
    for (float y : {5.f, 145.f, 285.f, 605.f, 885.f}) {
        const unsigned want = y < 280 ? lerp(WorldLayer::kSkyDeep, WorldLayer::kSkyLight, y / 280)
                                      : lerp(WorldLayer::kSkyLight, WorldLayer::kSkyTop, (y - 280) / 680);
        EXPECT_TRUE(near(probe(scene, 320, y), want)) << y << ": " << std::hex << probe(scene, 320, y) << " " << want;
    }
    std::vector<engine::Node*> all;
    GetNodeAllChild(scene, all);
    int maps = 0;
    for (engine::Node* node : all) maps += dynamic_cast<kelvo::WorldScrollLayer*>(node) != nullptr;
    EXPECT_EQ(1, maps) << "the paged map over the sky";
}

// The home screen carries the player bar (top-layer group 2) and one
// toolbar of its own.
TEST_F(WorldSceneTest, ShowsThePlayerBarAndOneToolbar) {
    if (!m_context) return;
    ASSERT_TRUE(kelvo::CMySceneFactory::SetCreator(
        17, [] { return static_cast<kelvo::QMyScene*>(kelvo::WorldScene::create()); }));
    engine::Node* scene = enter(17);
    kelvo::CMySceneFactory::SetCreator(17, nullptr);
    auto* world = dynamic_cast<kelvo::WorldScene*>(scene);
    ASSERT_NE(nullptr, world);
    EXPECT_NE(0, world->GetTopLayerMask() & 2);
    kelvo::PlayerInfo* bar = game()->getPlayerInfo();
    ASSERT_NE(nullptr, bar);
    std::vector<engine::Node*> all;
    GetNodeAllChild(scene, all);
    EXPECT_NE(all.end(), std::find(all.begin(), all.end(), bar)) << "the bar on the scene";
    int toolbars = 0;
    for (engine::Node* node : all) toolbars += dynamic_cast<kelvo::ToolbarWithScene*>(node) != nullptr;
    EXPECT_EQ(1, toolbars);
}

TEST_F(WorldSceneTest, EntryShowsTheAnnouncementOrTheSignInAndBackAsksToExit) {
    if (!m_context) return;
    struct Case {
        bool announcement;
        screentest::Lines lines;
    };
    // Any non-null record counts as an announcement held.
    static int record = 0;
    const Case cases[] = {
        {false, {"CAnnouncementMgr::GetAnnouncement", "SignMgr::show true"}},
        {true, {"CAnnouncementMgr::GetAnnouncement", "AnnouncementLayer::create"}},
    };
    for (const Case& c : cases) {
        stubs::resetJournal();
        if (c.announcement) stubs::setAnswer("CAnnouncementMgr::GetAnnouncement", static_cast<void*>(&record));
        game()->SetLoginOnOtherDeviceFlag(true);
        kelvo::WorldLayer* layer = kelvo::WorldLayer::create();
        ASSERT_NE(nullptr, layer);
        EXPECT_EQ(c.lines, journalOf({"CAnnouncementMgr::Get", "AnnouncementLayer::", "SignMgr::show"}));
        EXPECT_FALSE(game()->IsLoginOnOtherDevice());
        layer->OnOperBack();
        EXPECT_EQ(screentest::Lines{"PluginChannel::Exit"}, journalOf({"PluginChannel::"}));
    }
    stubs::resetJournal();
    // The tutorial map's flag: the tutorial map, no world layer.
    game()->setIsInNewMap(true);
    ASSERT_TRUE(kelvo::CMySceneFactory::SetCreator(
        17, [] { return static_cast<kelvo::QMyScene*>(kelvo::WorldScene::create()); }));
    engine::Node* scene = enter(17);
    kelvo::CMySceneFactory::SetCreator(17, nullptr);
    EXPECT_NE(nullptr, find<kelvo::NewGuideWorldLayer>(scene));
    EXPECT_EQ(nullptr, find<kelvo::WorldLayer>(scene));
    game()->setIsInNewMap(false);
}

}  // namespace
