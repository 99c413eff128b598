// The resolve's result list (scene 29) on the offscreen GL context: the
// content's height for the materials gained, six to a row, the soul text,
// the rows drawn, and an OK that acts once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "base/qkAvlTree.h"
#include "hero/UIResolveListLayer.h"
#include "net/data/CardMaterial.h"
#include "shell/GameCommonFunTips.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "text/qkTextLabel.h"

using kelvo::UIResolveListScrollLayer;

namespace {

// Must equal the colour of mat/m.png in pictures(), which the pixel probe looks for.
constexpr uint32_t kMaterial = 0x99CC33FF;

class ResolveResultTest : public screentest::ScreenTest {
protected:
    // The view height of 830 is also the smallest content height the tests expect. The cell is 80
    // by 80 with its picture at (40, 40), so that local point is the cell's centre, used below for
    // taps and probes.
    std::string layout() const override {
        return "[ResovleListScrollView]\nNodeType=9\nx=0\ny=0\nw=640\nh=830\n"
               "[Common_LowLevelScrollLayer]\n"
               "[resolveList_curSoulNum]\nNodeType=2\nx=320\ny=760\n"
               "[ResolveList_ResourceNode]\nNodeType=1\nValue=cell.png\nx=60\ny=600\nAnchorType=5\n"
               "[ResourceImg]\nNodeType=1\nx=40\ny=40\nAnchorType=5\n"
               "[ResourceNum]\nNodeType=2\n"
               "[ResolveListBtOk]\nNodeType=4\nValue=ok.png\nx=320\ny=60\nAnchorType=5\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("starBg.png", 0x11, 0x22, 0x33),
                {"cell.png", 0x44, 0x44, 0x44, 80, 80},
                {"mat/m.png", 0x99, 0xCC, 0x33, 60, 60},
                {"ok.png", 0x55, 0x55, 0x55, 80, 40}};
    }
    // Materials 1 .. count gained, each shown by its own row's picture.
    void gain(int count, double soul) {
        kelvo::CardMaterial& table = shelltest::freshCardMaterial();
        qk::qkAVLTree* gained = game()->getcurMaterialArray();
        // The tree belongs to the game object, so entries from an earlier gain would add to the
        // count.
        gained->clear();
        for (int id = 1; id <= count; ++id) {
            kelvo::MaterialConfig row;
            row.id = id;
            row.material_pic = "mat/m.png";
            const std::string key = std::to_string(id);
            table.addMaterialTable(key.c_str(), &row);
            kelvo::MaterialConfig* got = kelvo::MaterialConfig::create();
            got->id = id;
            got->num = id;
            got->material_pic = row.material_pic;
            gained->setObject(key.c_str(), got);
        }
        game()->setCurResolveSoul(soul);
    }
    void TearDown() override {
        if (m_context) {
            // Cleared before the purge, so that UIMgr keeps no pointer to a scene that is going
            // away.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
};

// The height is 830 + 132 x (count / 6) in whole numbers. Five materials give 830, the sixth
// already adds a row's 132 for 962, and 13 / 6 = 2 gives 830 + 264 = 1094. ViewSize is static, so
// this test needs no GL context.
TEST_F(ResolveResultTest, HeightGrowsByAFullRowOfSix) {
    const engine::Size window(640, 960);
    const struct {
        int materials;
        float height;
    } cases[] = {{0, 830}, {5, 830}, {6, 962}, {7, 962}, {13, 1094}};
    for (const auto& c : cases) {
        const engine::Size size = UIResolveListScrollLayer::ViewSize(window, c.materials);
        EXPECT_FLOAT_EQ(640, size.width) << c.materials;
        EXPECT_FLOAT_EQ(c.height, size.height) << c.materials;
    }
}

TEST_F(ResolveResultTest, SceneShowsSoulAndMaterialsSixToARow) {
    if (!m_context) return;
    navtest::start({17});
    step(0);
    // Seven materials are the fewest that start a second row. The soul has a fraction so that the
    // label shows it being dropped: 7040.4 becomes "x7040".
    gain(7, 7040.4);
    engine::Node* scene = enter(29);
    ASSERT_NE(nullptr, scene);
    auto* list = find<UIResolveListScrollLayer>(scene);
    ASSERT_NE(nullptr, list);
    EXPECT_FLOAT_EQ(962, list->getViewSize().height);
    // 962 - 830 = 132, which keeps the first row at the top of the view.
    EXPECT_FLOAT_EQ(132, list->getContent()->getPosition().y) << "the content moves up by the extra height";

    const std::vector<engine::Node*> nodes = named(scene, "resolveList_curSoulNum");
    ASSERT_EQ(1u, nodes.size());
    EXPECT_STREQ("x7040", static_cast<qk::qkTextLabel*>(nodes[0])->getString());

    ASSERT_EQ(7u, list->resourceNodes().size());
    const engine::Point first = list->resourceNodes()[0]->getPosition();
    // Places are relative to the first cell: columns are 104 apart, so index 5 sits at 5 x 104 =
    // 520, and index 6 returns to the first column one row of 132 lower.
    const struct {
        size_t k;
        float dx, dy;
    } places[] = {{1, 104, 0}, {5, 520, 0}, {6, 0, -132}};
    for (const auto& p : places) {
        const engine::Point at = list->resourceNodes()[p.k]->getPosition();
        EXPECT_FLOAT_EQ(first.x + p.dx, at.x) << p.k;
        EXPECT_FLOAT_EQ(first.y + p.dy, at.y) << p.k;
    }
    // The first row on screen in its material's colour.
    const engine::Point shown = list->resourceNodes()[1]->convertToWorldSpace(engine::Point(40, 40));
    EXPECT_TRUE(gltest::near(kMaterial, probe(scene, shown.x, shown.y)));
}

TEST_F(ResolveResultTest, OkPopsOnceAndATouchSwapsTheTip) {
    if (!m_context) return;
    navtest::start({17});
    step(0);
    gain(2, 10);
    engine::Node* scene = enter(29);
    ASSERT_NE(nullptr, scene);
    auto* list = find<UIResolveListScrollLayer>(scene);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2u, list->resourceNodes().size());

    const engine::Point second = list->resourceNodes()[1]->convertToWorldSpace(engine::Point(40, 40));
    tap(second.x, second.y);
    kelvo::showMaterialInfo* firstTip = list->getTip();
    ASSERT_NE(nullptr, firstTip);
    // Held past its closing, so that getParent() below reads a live object and a new tip cannot be
    // given the same address, which would defeat the comparison.
    firstTip->retain();
    const engine::Point first = list->resourceNodes()[0]->convertToWorldSpace(engine::Point(40, 40));
    tap(first.x, first.y);
    EXPECT_NE(firstTip, list->getTip()) << "a new tip for the other material";
    EXPECT_NE(nullptr, list->getTip());
    // Gives the old tip time to finish closing; it is detached only after this.
    step(1);
    EXPECT_EQ(nullptr, firstTip->getParent()) << "the tip shown before closed";
    // Balances the retain above and has to follow the last use of the tip.
    firstTip->release();

    auto* layer = find<kelvo::UIResolveListLayer>(scene);
    ASSERT_NE(nullptr, layer);
    const size_t depth = kelvo::UIMgr::GetInstance()->GetSceneStack().size();
    // Both calls come within one frame, before the pop can take the layer away, so the layer
    // itself must ignore the second.
    layer->clickOk(nullptr);
    layer->clickOk(nullptr);
    EXPECT_EQ(depth - 1, kelvo::UIMgr::GetInstance()->GetSceneStack().size()) << "one pop for two taps";
}

// The reply sizes the list: past the bound the rest is left out.
TEST_F(ResolveResultTest, ATooLongListIsCut) {
    if (!m_context) return;
    navtest::start({17});
    step(0);
    const int bound = static_cast<int>(UIResolveListScrollLayer::kMaxMaterials);
    // One more than the bound is the smallest count that has to be cut.
    gain(bound + 1, 1);
    // Created directly, without scene 29, since only the number of cells and the height matter
    // here.
    UIResolveListScrollLayer* list = UIResolveListScrollLayer::create();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(static_cast<size_t>(bound), list->resourceNodes().size());
    // The height follows the cells kept, not the materials gained. The division is in whole
    // numbers, as in ViewSize.
    EXPECT_FLOAT_EQ(830 + 132 * (bound / 6), list->getViewSize().height);
}

}  // namespace
