// The draw node in pixels (fill, outline, other styles, own opacity, a
// colour without alpha byte, a fading parent) and the colour-and-opacity
// arithmetic of the draw node and the colour table view and cell.
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "shell/ui/QMyDrawNode.h"
#include "support/GLTestSupport.h"

using engine::Point;
using kelvo::QMyDrawNode;

namespace {

// The tests built on this fixture return at once when m_context is null, so a machine without a GL
// context passes them without looking at a pixel.
class DrawNodeTest : public gltest::GLTest {
protected:
    // Clears first so that the previous sample can't blend into this one, then calls draw()
    // directly. No scene is visited, so a parent's transform plays no part and x, y are the node's
    // own coordinates.
    uint32_t drawAndSample(QMyDrawNode* node, int x, int y) {
        glClear(GL_COLOR_BUFFER_BIT);
        node->draw();
        return pixel(x, y);
    }
};

}  // namespace

TEST_F(DrawNodeTest, PixelsByStyleColourAndOpacity) {
    if (!m_context) return;
    struct Row {
        const char* what;
        unsigned int color;
        int style;
        int opacity;
        int x, y;
        // Packed as RRGGBBAA, while color above is AARRGGBB: opaque red goes in as 0xFFFF0000 and
        // is read back as 0xFF0000FF.
        uint32_t expected;
    };
    // Rectangle (4.5, 4.5) to (27.5, 27.5): (16, 16) inside, (4, 16) on the
    // edge. Blending source alpha over clear black: half alpha shows as half
    // green and a quarter alpha.
    const Row rows[] = {
        {"fill red", 0xFFFF0000u, 0, 255, 16, 16, 0xFF0000FF},
        {"default white", 0xFFFFFFFFu, 0, 255, 16, 16, 0xFFFFFFFF},
        {"six digits have alpha 0", 0xFF0000u, 0, 255, 16, 16, 0x00000000},
        {"opacity 128 halves alpha", 0xFF00FF00u, 0, 128, 16, 16, 0x00800040},
        {"outline leaves the inside", 0xFFFF0000u, 1, 255, 16, 16, 0x00000000},
        {"outline draws the edge", 0xFFFF0000u, 1, 255, 4, 16, 0xFF0000FF},
        {"style 2 draws nothing", 0xFFFF0000u, 2, 255, 16, 16, 0x00000000},
    };
    for (const Row& row : rows) {
        QMyDrawNode* node = QMyDrawNode::create(Point(4.5f, 4.5f), Point(27.5f, 27.5f), row.color);
        node->SetDrawStyle(row.style);
        node->setOpacity(static_cast<uint8_t>(row.opacity));
        // Blending is set again for each row, so a state change made by one draw can't alter the
        // result of the next.
        glEnable(GL_BLEND);
        // The source factor applies to the alpha channel too. Opacity 128 gives 255 x 128 / 255 =
        // 0x80 for green, but 128 x 128 / 255 = 64 = 0x40 for alpha.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(gltest::near(row.expected, drawAndSample(node, row.x, row.y))) << row.what;
    }
}

TEST_F(DrawNodeTest, ProtocolColourAndParentFadeLeaveThePixels) {
    if (!m_context) return;
    engine::LayerRGBA* parent = engine::LayerRGBA::create();
    // The parent passes its opacity down only with this flag on; without it the node would stay at
    // 255 and the test would prove nothing.
    parent->setCascadeOpacityEnabled(true);
    QMyDrawNode* node = QMyDrawNode::create(Point(4, 4), Point(28, 28), 0xFFFF0000u);
    parent->addChild(node);
    parent->setOpacity(128);
    node->setColor(engine::Color3B(0, 0, 255));
    // Shows that the fade did reach the node, so the unchanged pixel below means that draw()
    // leaves it out and not that it never arrived.
    EXPECT_EQ(128, node->getDisplayedOpacity());
    EXPECT_FLOAT_EQ(1.0f, node->GetDrawAlpha());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Still opaque red: the blue from setColor would read 0x0000FFFF, and the parent's 128 would
    // halve the red.
    EXPECT_TRUE(gltest::near(0xFF0000FF, drawAndSample(node, 16, 16)));
}

TEST(DrawNodeProtocol, DisplayedOpacityAndColourCascadeAndCut) {
    struct Row {
        int own, parent, displayed;
    };
    // The displayed value is own x parent / 255 without the fraction: 200 x 128 / 255 = 100.39
    // gives 100. A zero on either side gives 0.
    const Row rows[] = {{200, 128, 100}, {255, 128, 128}, {128, 255, 128}, {0, 255, 0}, {255, 0, 0}};
    for (const Row& row : rows) {
        QMyDrawNode* node = QMyDrawNode::create(Point(0, 0), Point(1, 1), 0xFFFFFFFFu);
        kelvo::QMyTableViewCellRGBA* cell = kelvo::QMyTableViewCellRGBA::create();
        node->setOpacity(static_cast<uint8_t>(row.own));
        // Hands over the parent's value directly, so the arithmetic is tested without a node tree
        // or a GL context.
        node->updateDisplayedOpacity(static_cast<uint8_t>(row.parent));
        EXPECT_EQ(row.displayed, node->getDisplayedOpacity()) << row.own << " x " << row.parent;
        cell->setOpacity(static_cast<uint8_t>(row.own));
        cell->updateDisplayedOpacity(static_cast<uint8_t>(row.parent));
        EXPECT_EQ(row.displayed, cell->getDisplayedOpacity());
    }
    QMyDrawNode* node = QMyDrawNode::create(Point(0, 0), Point(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(255, node->getOpacity());
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_FALSE(node->isCascadeColorEnabled());
    // The setter is accepted but has no effect: the getter still answers false.
    node->setOpacityModifyRGB(true);
    EXPECT_FALSE(node->isOpacityModifyRGB());
    node->setColor(engine::Color3B(200, 100, 50));
    node->updateDisplayedColor(engine::Color3B(128, 255, 0));
    // Each channel is scaled on its own: 200 x 128 / 255 = 100, 100 x 255 / 255 = 100 and 50 x 0 /
    // 255 = 0.
    EXPECT_EQ(100, node->getDisplayedColor().r);
    EXPECT_EQ(100, node->getDisplayedColor().g);
    EXPECT_EQ(0, node->getDisplayedColor().b);
    engine::AutoreleasePool::current().drain();
}

TEST(DrawNodeProtocol, ColourTableFadesCellsThroughAColourContainer) {
    engine::LayerRGBA* container = engine::LayerRGBA::create();
    container->setCascadeOpacityEnabled(true);
    kelvo::QMyTableViewRGBA* table = kelvo::QMyTableViewRGBA::create(nullptr, engine::Size(100, 100), container);
    ASSERT_NE(nullptr, table);
    kelvo::QMyTableViewCellRGBA* cell = kelvo::QMyTableViewCellRGBA::create();
    container->addChild(cell);
    // Two links need the flag: the table's passes the fade to the container, the container's
    // passes it on to the cell. With either off, the cell would stay at 255.
    table->setCascadeOpacityEnabled(true);
    table->setOpacity(128);
    EXPECT_EQ(128, container->getDisplayedOpacity());
    EXPECT_EQ(128, cell->getDisplayedOpacity());
    engine::AutoreleasePool::current().drain();
}
