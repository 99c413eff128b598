#include "support/GLTestSupport.h"

#include "support/TestSupport.h"
#include "ui/qkTouchDelegate.h"

namespace {

using engine::Color4B;
using gltest::GLTest;
using gltest::near;

TEST_F(GLTest, ColourTouchLayerPaintsItsRectangleWithThePositionColourProgram) {
    if (!m_context) return;
    qk::qkTouchLayerColor* layer = qk::qkTouchLayerColor::create(Color4B(0, 255, 0, 255), 16, 8);
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(engine::ShaderCache::getInstance()->programForKey("ShaderPositionColor"), layer->getShaderProgram());
    layer->setPosition(engine::Point(4, 4));
    layer->visit();
    EXPECT_TRUE(near(0x00FF00FF, pixel(10, 8)));
    EXPECT_TRUE(near(0, pixel(22, 8)));
    EXPECT_TRUE(near(0, pixel(10, 14)));
    // Half opacity blends over what is there (source alpha, one minus source alpha).
    glClear(GL_COLOR_BUFFER_BIT);
    layer->setOpacity(128);
    layer->visit();
    EXPECT_NEAR(128, gltest::channel(pixel(10, 8), 1), 3);
    // Without a program it asserts and draws nothing.
    testsupport::AssertRecorder asserts;
    layer->setShaderProgram(nullptr);
    layer->draw();
    EXPECT_TRUE(asserts.saw("No shader program set for this node"));
}

}  // namespace
