// Rank stars: where slot and earned stars stand around the anchor for both
// directions and scales, the clamp of outside counts, and the remembered
// white star of the hero screen, never one of an earlier screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Classes/shell/ResourceTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "support/TestSupport.h"

namespace {

using Stars = std::vector<std::pair<std::string, int>>;

// Fixture with four star pictures, an anchor section at (300, 400) and a parent node for the rows.
// The parent stays null when there is no context, which TearDown allows for.
class StarTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(actortest::writePicture(res + "star_" + std::to_string(i) + ".png", 8, 60 * i, 0, 0));
        // Written before the reload further down, which is what brings this section into the
        // layout table.
        shelltest::putFile(res, "ini/ui_element.ini", "[Stars]\nNodeType=1\nx=300\ny=400\n");
        if (!makeContext()) return;
        // Earlier lookups and an earlier layout may still be held by these process-wide objects,
        // so both are refreshed after the files are in place.
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        m_parent = engine::Node::create();
        // The parent hangs under no other node, so this hold keeps it alive through the pool drain
        // in the last test. TearDown gives it back before the drawing setup goes.
        m_parent->retain();
    }
    void TearDown() override {
        if (m_parent) m_parent->release();
        drawtest::DrawTest::TearDown();
    }
    // Each star of the row as (picture, world x less the anchor's 300), in
    // the order drawn.
    static Stars stars(engine::Node* row) {
        Stars out;
        // A null row gives an empty list, so a helper that drew nothing compares as zero stars
        // instead of crashing.
        for (unsigned i = 0; row && i < row->getChildrenCount(); ++i) {
            auto* star = static_cast<engine::Node*>(row->getChildren()->objectAtIndex(i));
            const engine::Point world = row->convertToWorldSpace(star->getPosition());
            // Positions are compared in world space, so it does not matter how the helper splits
            // the shift between the row and its stars. The cast cuts off any fraction.
            out.push_back({restest::pictureOf(star), static_cast<int>(world.x) - 300});
        }
        return out;
    }
    engine::Node* m_parent = nullptr;
};

// Five slot stars are drawn first and the two earned ones after them, on top. At scale 1 the step
// is 32, so the slots stand at 64, 32, 0, -32 and -64.
TEST_F(StarTest, RowsAroundTheAnchor) {
    if (!m_context) return;
    const Stars rightToLeft = {{"star_4.png", 64},  {"star_4.png", 32},  {"star_4.png", 0},  {"star_4.png", -32},
                               {"star_4.png", -64}, {"star_2.png", -64}, {"star_2.png", -32}};
    // Here the earned stars start at the left end, -64, and go right to -32.
    EXPECT_EQ(rightToLeft, stars(kelvo::GameCommonFun::DrawAllRank(m_parent, "Stars", 5, 2, 1)));
    const Stars leftToRight = {{"star_4.png", 64},  {"star_4.png", 32}, {"star_4.png", 0}, {"star_4.png", -32},
                               {"star_4.png", -64}, {"star_3.png", 64}, {"star_3.png", 32}};
    // Here the earned stars start where the slots do, at 64, and go on to 32.
    EXPECT_EQ(leftToRight, stars(kelvo::GameCommonFun::DrawAllRankLeftToRight(m_parent, "Stars", 5, 2, 2, 1.0f)));
    // At another scale the step is 41 while the shift stays 64.
    const Stars big = {{"star_1.png", 64},   {"star_1.png", 23}, {"star_1.png", -18}, {"star_1.png", -59},
                       {"star_1.png", -100}, {"star_1.png", 64}, {"star_1.png", 23}};
    // Five stars from 64 in steps of 41: 64, 23, -18, -59, -100. The earned pair again takes the
    // first two places.
    EXPECT_EQ(big, stars(kelvo::GameCommonFun::DrawAllRankLeftToRight(m_parent, "Stars", 5, 2, 7, 1.5f)));
    // The anchor stays hidden on the parent.
    unsigned hidden = 0;
    for (unsigned i = 0; i < m_parent->getChildrenCount(); ++i)
        hidden += !static_cast<engine::Node*>(m_parent->getChildren()->objectAtIndex(i))->isVisible();
    // One hidden anchor for each of the three rows drawn so far; the rows themselves are visible.
    EXPECT_EQ(3u, hidden);
    EXPECT_EQ(nullptr, kelvo::GameCommonFun::DrawAllRank(static_cast<engine::Node*>(nullptr), "Stars", 5, 2, 1));
}

// Slots are held to 0 to 10 and earned stars to 0 to the slots left after that. So 12 and 3 draw
// 10 + 3 = 13, 4 and 9 draw 4 + 4 = 8, -3 and 2 draw none, and 3 and -1 draw the 3 slots alone.
TEST_F(StarTest, OutsideCountsAreClamped) {
    if (!m_context) return;
    testsupport::LogRecorder log;
    const struct {
        int slots, earned;
        size_t drawn;
        bool logged;
    } cases[] = {{12, 3, 13, true}, {10, 10, 20, false}, {4, 9, 8, true}, {-3, 2, 0, true}, {3, -1, 3, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.drawn, stars(kelvo::GameCommonFun::DrawAllRank(m_parent, "Stars", c.slots, c.earned, 1)).size())
            << c.slots << " " << c.earned;
        EXPECT_EQ(
            c.drawn,
            stars(kelvo::GameCommonFun::DrawAllRankLeftToRight(m_parent, "Stars", c.slots, c.earned, 1, 1.0f)).size())
            << c.slots << " " << c.earned;
    }
    // Each case runs through both helpers, and both log under the name DrawAllRank, so the same
    // line is found twice.
    EXPECT_EQ(2, shelltest::countLines(log, "DrawAllRank: 3 of 12 stars of Stars clamped to 3 of 10")) << "one per row";
    // 10 of 10 is the upper limit itself and passes without a log line.
    EXPECT_EQ(0, shelltest::countLines(log, "10 of 10 stars"));
}

// The stored position is that of the last earned star. With 3 earned of 5 the stars stand at 64,
// 32 and 0, so the third is the one remembered.
TEST_F(StarTest, RememberedStarOfThisCallOnly) {
    if (!m_context) return;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    testsupport::LogRecorder log;
    kelvo::GameCommonFun::DrawAllRankLeftToRight(m_parent, "Stars", 5, 3, 1, 1.0f);
    // The last earned star stands at +0: world x 300, less 41.
    EXPECT_EQ(engine::Point(259, 400), game->getHeroInfoWhiteStarPos());
    EXPECT_TRUE(log.contains("go to x == 259.000000,y == 400.000000"));
    EXPECT_EQ(nullptr, game->getWhiteStarNode());

    // A star another screen remembered, freed with its screen.
    {
        engine::Node* screen = engine::Node::create();
        // The screen has no parent and no extra hold, so the drain below frees it together with
        // its stars. A node pointer still kept in the singleton would then dangle.
        kelvo::GameCommonFun::DrawRankBig(screen, 0, 1, false, 1.0f, true);
        engine::AutoreleasePool::current().drain();
    }
    kelvo::GameCommonFun::DrawAllRankLeftToRight(m_parent, "Stars", 5, 0, 1, 1.0f);
    // The position is still the one from the first call, since a row without earned stars has no
    // last star to store.
    EXPECT_EQ(engine::Point(259, 400), game->getHeroInfoWhiteStarPos()) << "0 earned: nothing stored";
    EXPECT_EQ(nullptr, game->getWhiteStarNode());
}

}  // namespace
