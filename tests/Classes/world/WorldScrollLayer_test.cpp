// The paged world map on the offscreen GL context: the open pages from the
// next gate's page (clamped), swipes of 200 points turning a page and of 199
// snapping back (the page picture's colour probed at the window centre), the
// last open page as the edge, and the arrows per page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/scene/Layer.h"
#include "net/data/SceneData.h"
#include "world/DungeonInfoMgr.h"
#include "world/WorldScrollLayer.h"

namespace {

using kelvo::WorldScrollLayer;

// Page picture i in its own colour: (i x 40, 255 - i x 40, 60).
uint32_t pageColour(int i) {
    return (static_cast<uint32_t>(i * 40) << 24) | (static_cast<uint32_t>(255 - i * 40) << 16) | (60u << 8) | 0xFFu;
}

class WorldScrollTest : public screentest::ScreenTest {
protected:
    std::string layout() const override { return ""; }
    std::vector<Picture> pictures() const override {
        std::vector<Picture> out;
        static const char* names[] = {"map_01.png", "map_02.png", "map_03.png",
                                      "map_04.png", "map_05.png", "map_06.png"};
        for (int i = 1; i <= 6; ++i)
            out.push_back(page(names[i - 1], static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i * 40), 60));
        return out;
    }
    // The next gate (curPass + 1) on the given page.
    static void nextGateOnPage(int page) {
        kelvo::SceneData& scene = shelltest::freshSceneData();
        scene.getPassIdTree()->clear();
        kelvo::passIdConfig* record = kelvo::passIdConfig::create();
        record->condition_number = page;
        scene.getPassIdTree()->setObject("1006", record);
        game()->setCurPassId(1005);
        game()->setPassMax(2000);
    }
    WorldScrollLayer* onStage() {
        engine::Scene* scene = engine::Scene::create();
        runStable(scene);
        WorldScrollLayer* layer = WorldScrollLayer::create();
        scene->addChild(layer);
        step(0);
        return layer;
    }
    void drag(float fromX, float toX) {
        engine::GLView* view = director()->getOpenGLView();
        view->injectTouch(1, fromX / 10, 48, engine::TouchPhase::Began);
        view->injectTouch(1, (fromX + toX) / 20, 48, engine::TouchPhase::Moved);
        view->injectTouch(1, toX / 10, 48, engine::TouchPhase::Moved);
        view->injectTouch(1, toX / 10, 48, engine::TouchPhase::Ended);
        for (int i = 0; i < 40; ++i) step(1.0f / 60);  // past the 0.5 s move
    }
    static bool near(uint32_t got, uint32_t want) {
        for (int shift : {24, 16, 8})
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
};

TEST_F(WorldScrollTest, OpenPagesFromTheNextGate) {
    if (!m_context) return;
    const std::pair<int, int> cases[] = {{2, 3}, {0, 2}, {5, 6}, {9, 6}, {-4, 2}};
    for (const auto& c : cases) {
        nextGateOnPage(c.first);
        EXPECT_EQ(c.second, WorldScrollLayer::openPages()) << "page " << c.first;
    }
    shelltest::freshSceneData().getPassIdTree()->clear();
    EXPECT_EQ(2, WorldScrollLayer::openPages()) << "no record of the next gate";
}

TEST_F(WorldScrollTest, SwipesTurnPagesWithinTheOpenOnes) {
    if (!m_context) return;
    nextGateOnPage(2);  // three open pages: pages 1 and 2
    game()->SetWorldPage(7);
    WorldScrollLayer* layer = onStage();
    ASSERT_NE(nullptr, layer);
    // The arrows live on the world layer, beside the map.
    engine::Node* left = engine::Node::create();
    engine::Node* right = engine::Node::create();
    layer->getParent()->addChild(left);
    layer->getParent()->addChild(right);
    layer->setArrow(left, right);
    layer->changeArrowState();
    EXPECT_EQ(2, layer->getPage()) << "a stored page past the open ones is clamped";
    engine::Node* scene = director()->getRunningScene();
    EXPECT_TRUE(near(probe(scene, 320, 480), pageColour(3))) << "page 2 shows map_03";
    EXPECT_TRUE(left->isVisible());
    EXPECT_FALSE(right->isVisible()) << "the last open page";

    struct Step {
        float from, to;
        int page;
        int picture;
    };
    const Step steps[] = {
        {400, 201, 2, 3},  // 199 to the left: snaps back (and no page past the last)
        {200, 400, 1, 2},  // 200 to the right: page 1
        {200, 399, 1, 2},  // 199: snaps back
        {400, 200, 2, 3},  // 200 to the left: page 2
        {400, 100, 2, 3},  // past the last open page: stays
    };
    for (const Step& s : steps) {
        drag(s.from, s.to);
        EXPECT_EQ(s.page, layer->getPage()) << s.from << " to " << s.to;
        EXPECT_EQ(s.page, game()->GetWorldPage());
        EXPECT_TRUE(near(probe(scene, 320, 480), pageColour(s.picture)))
            << s.from << " to " << s.to << ": " << std::hex << probe(scene, 320, 480);
        EXPECT_EQ(s.page != 1, left->isVisible());
        EXPECT_EQ(s.page != 2, right->isVisible());
    }
}

TEST_F(WorldScrollTest, TheManagerForgetsTheMapItRemembers) {
    if (!m_context) return;
    WorldScrollLayer* layer = WorldScrollLayer::create();
    ASSERT_NE(nullptr, layer);
    layer->retain();
    kelvo::DungeonInfoMgr::GetInstance()->setWorldScene(layer);
    layer->release();
    engine::AutoreleasePool::current().drain();
    // toWorldLayer on a freed map would crash (AddressSanitizer): it is forgotten.
    kelvo::DungeonInfoMgr::GetInstance()->toWorldLayer();
    EXPECT_EQ(16, game()->getStorageState());
}

}  // namespace
