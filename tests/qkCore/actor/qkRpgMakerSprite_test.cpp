// The grid-sheet sprite: cells of both initialisers, the frame steps with
// their loop counts, anchored positions and the grids it refuses.
#include <string>
#include <vector>

#include "actor/qkRpgMakerSprite.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/TextureCache.h"
#include "support/TestSupport.h"

using qk::qkRpgMakerSprite;

namespace {

// The sheets go straight into the texture cache, so the sprites find them by name with no file on
// disk. An ASSERT inside a static helper leaves only that helper, so the calling test runs on
// after a failed set-up.
class GridSheetTest : public drawtest::DrawTest {
protected:
    // A picture of w x h pixels cached under name, as if loaded from a file.
    static void sheet(const std::string& name, int w, int h) {
        // The cast makes the product size_t from the first factor on. Opaque white is enough,
        // because these tests check cell coordinates and not pixels.
        std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(rgba.data(), w, h, true));
        ASSERT_NE(engine::TextureCache::getInstance()->addUIImage(&image, name), nullptr);
    }
    static void expectCell(qkRpgMakerSprite* sprite, int index, int x, int y) {
        int rx, ry, rw, rh;
        ASSERT_NE(sprite->getFrameRegion(index), nullptr) << index;
        sprite->getFrameRegion(index)->getRegion(rx, ry, rw, rh);
        EXPECT_EQ(rx, x) << "cell " << index;
        EXPECT_EQ(ry, y) << "cell " << index;
    }
};

TEST_F(GridSheetTest, CellsOfActionsAndFrames) {
    sheet("hero.png", 96, 128);
    // Four actions are rows and three frames are columns, so a cell is 96 / 3 by 128 / 4, that is
    // 32 x 32.
    qkRpgMakerSprite* sprite = qkRpgMakerSprite::createWithFile("hero.png", 4, 3);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getActionCount(), 4);
    EXPECT_EQ(sprite->getFrameCount(), 3);
    EXPECT_EQ(sprite->getFrameWidth(), 32);
    EXPECT_EQ(sprite->getFrameHeight(), 32);
    expectCell(sprite, 0, 0, 0);
    // Cells are numbered through all actions: 5 = 1 * 3 + 2 is the third frame of the second
    // action, so x = 2 * 32 and y = 1 * 32.
    expectCell(sprite, 5, 64, 32);
    expectCell(sprite, 11, 64, 96);
    EXPECT_EQ(sprite->getFrameRegion(12), nullptr);
    sprite->changeAction(2);
    EXPECT_EQ(sprite->getAction(), 6);  // the first cell, not the action number
    int x, y, w, h;
    sprite->getRegion(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 64);
    EXPECT_EQ(w, 32);
}

TEST_F(GridSheetTest, CellsOfTheExtendedInitialiserCountRowByRow) {
    sheet("grid.png", 128, 64);
    // Here the grid is given as columns then rows, and the last two numbers are the first and last
    // cell, both included: 5 to 7 makes three frames of one action.
    qkRpgMakerSprite* sprite = qkRpgMakerSprite::createWithFileEx("grid.png", 4, 2, 5, 7);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFrameCount(), 3);
    EXPECT_EQ(sprite->getActionCount(), 1);
    expectCell(sprite, 0, 32, 32);  // (1, 1) in column, row terms
    expectCell(sprite, 1, 64, 32);
    expectCell(sprite, 2, 96, 32);
    // Cell 3 ends the first row and cell 4 starts the second, so a run of cells may cross a row
    // end.
    qkRpgMakerSprite* wrapped = qkRpgMakerSprite::createWithFileEx("grid.png", 4, 2, 3, 4);
    expectCell(wrapped, 0, 96, 0);
    expectCell(wrapped, 1, 0, 32);
}

TEST_F(GridSheetTest, StepTablesForLoopCounts) {
    sheet("walk.png", 96, 32);
    // One entry of frames and finished per step, read after that step. Both lists must be equally
    // long, since the loop below indexes finished by the length of frames.
    struct Row {
        unsigned loop;
        bool reverse;
        int start;
        std::vector<int> frames;
        std::vector<bool> finished;
    };
    // The finished flag comes with the step that finds no frame left, not on reaching the last
    // one. With loop 1 from frame 0 the steps give 1, 2, then the one wrap to 0, 1, 2, and the
    // sixth step stays on 2 and finishes. With unsigned(-2) the sprite keeps wrapping. Reverse
    // steps mirror this, with frame 0 as the end.
    const Row rows[] = {
        {unsigned(-2), false, 0, {1, 2, 0, 1, 2, 0}, {0, 0, 0, 0, 0, 0}},
        {1, false, 0, {1, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 0, 1}},
        {0, false, 0, {1, 2, 2, 2}, {0, 0, 1, 1}},
        {unsigned(-2), true, 0, {2, 1, 0, 2}, {0, 0, 0, 0}},
        {1, true, 2, {1, 0, 2, 1, 0, 0}, {0, 0, 0, 0, 0, 1}},
        {0, true, 0, {0, 0}, {1, 1}},
        {0, true, 2, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Row& r : rows) {
        // Each row takes a new sprite, so no finished flag or used-up loop count carries over from
        // the row before.
        qkRpgMakerSprite* sprite = qkRpgMakerSprite::createWithFile("walk.png", 1, 3);
        ASSERT_NE(sprite, nullptr);
        sprite->gotoFrame(r.start);
        sprite->setLoop(r.loop);
        for (size_t i = 0; i < r.frames.size(); ++i) {
            if (r.reverse)
                sprite->updateFrameReverse();
            else
                sprite->updateFrame();
            EXPECT_EQ(sprite->getFrame(), r.frames[i])
                << "loop " << int(r.loop) << " reverse " << r.reverse << " step " << i;
            EXPECT_EQ(sprite->isFinish(), r.finished[i]) << "loop " << int(r.loop) << " step " << i;
            int x, y, w, h;
            sprite->getRegion(x, y, w, h);
            EXPECT_EQ(x, r.frames[i] * 32);  // the cell shown follows
        }
    }
}

TEST_F(GridSheetTest, ActionsAndFramesKeepOrClearTheFinishedFlag) {
    sheet("hero.png", 96, 128);
    testsupport::AssertRecorder asserts;
    qkRpgMakerSprite* sprite = qkRpgMakerSprite::createWithFile("hero.png", 4, 3);
    sprite->setLoop(0);
    // With loop 0 the steps give frame 1, frame 2, and then a step that stays on 2 and sets the
    // flag.
    for (int i = 0; i < 3; ++i) sprite->updateFrame();
    ASSERT_TRUE(sprite->isFinish());
    sprite->changeAction(0);  // the current action: nothing changes
    EXPECT_TRUE(sprite->isFinish());
    EXPECT_EQ(sprite->getFrame(), 2);
    // Actions run from 0 to 3, so 4 raises an assertion and leaves the current action in place.
    sprite->changeAction(4);
    EXPECT_FALSE(asserts.messages().empty());
    EXPECT_EQ(sprite->getAction(), 0);
    sprite->changeAction(1);
    EXPECT_FALSE(sprite->isFinish());
    EXPECT_EQ(sprite->getFrame(), 0);
    // A frame number past the end is held to the last frame, 2. The action stays the second one,
    // whose first cell is 1 * 3 = 3.
    sprite->gotoFrame(200);
    EXPECT_EQ(sprite->getFrame(), 2);
    EXPECT_EQ(sprite->getAction(), 3);
}

TEST_F(GridSheetTest, AnchorAndOffsetPlaceTheSprite) {
    sheet("hero.png", 96, 128);
    qkRpgMakerSprite* sprite = qkRpgMakerSprite::createWithFile("hero.png", 4, 3);
    sprite->setAnchorPoint(0.5f, 0);
    sprite->setPosition(100, 50);
    // The qualified call reads the base-class position, the left edge of the 32-pixel cell: 100 -
    // 0.5 * 32 = 84. The sprite's own getX gives back the anchored position that was set.
    EXPECT_EQ(sprite->qkSprite2D::getX(), 84);
    EXPECT_EQ(sprite->qkSprite2D::getY(), 50);
    EXPECT_EQ(sprite->getX(), 100);
    EXPECT_EQ(sprite->getY(), 50);
    sprite->setOffsetPoint(4, -2);
    // The position is set again after the offset, and the base position becomes 84 + 4 = 88 and 50
    // - 2 = 48. The offset stays out of what getX and getY report.
    sprite->setPosition(100, 50);
    EXPECT_EQ(sprite->qkSprite2D::getX(), 88);
    EXPECT_EQ(sprite->qkSprite2D::getY(), 48);
    EXPECT_EQ(sprite->getX(), 100);
    EXPECT_EQ(sprite->getY(), 50);
    // Stepping keeps the position and the colour.
    sprite->setColor(1, 0, 0, 1);
    sprite->updateFrame();
    EXPECT_EQ(sprite->getX(), 100);
    EXPECT_FLOAT_EQ(sprite->getColor().g, 0);
    EXPECT_FLOAT_EQ(sprite->getColor().r, 1);
    EXPECT_NEAR(sprite->getVertices()[qk::qkSprite2D::X1], 88, 1e-4);
}

TEST_F(GridSheetTest, RefusedGrids) {
    sheet("hero.png", 96, 128);
    struct Row {
        int actions, frames;
    };
    // The large counts do not fit 96 x 128 pixels: 97 frames would make a cell 96 / 97 pixels wide
    // and 129 actions one 128 / 129 high, both less than a whole pixel.
    for (Row r : {Row{0, 3}, Row{4, 0}, Row{256, 1}, Row{1, 256}, Row{-1, 3}, Row{3, 128}, Row{129, 2}, Row{1, 97},
                  Row{129, 1}})
        EXPECT_EQ(qkRpgMakerSprite::createWithFile("hero.png", r.actions, r.frames), nullptr)
            << r.actions << " x " << r.frames;
    // The edges that still fit: the last action's first cell is 255.
    EXPECT_NE(qkRpgMakerSprite::createWithFile("hero.png", 2, 96), nullptr);
    EXPECT_NE(qkRpgMakerSprite::createWithFile("hero.png", 128, 1), nullptr);
    struct ExRow {
        int columns, rows, first, last;
    };
    // In a 4 x 2 grid the cells are 0 to 7, so 8 and -1 are outside, and a first cell of 3 after a
    // last cell of 2 is an empty run. 97 or 300 columns leave less than one pixel of width each.
    for (ExRow r : {ExRow{0, 2, 0, 0}, ExRow{4, 0, 0, 0}, ExRow{4, 2, 3, 2}, ExRow{4, 2, 0, 8}, ExRow{4, 2, -1, 2},
                    ExRow{97, 1, 0, 0}, ExRow{300, 1, 0, 299}})
        EXPECT_EQ(qkRpgMakerSprite::createWithFileEx("hero.png", r.columns, r.rows, r.first, r.last), nullptr)
            << r.columns << " " << r.rows << " " << r.first << " " << r.last;
    EXPECT_EQ(qkRpgMakerSprite::createWithFile("missing.png", 4, 3), nullptr);
    EXPECT_EQ(qkRpgMakerSprite::createWithFile(nullptr, 4, 3), nullptr);
}

}  // namespace
