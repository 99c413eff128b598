/*
 * Draws a ticker into a 32-pixel frame and reads single pixels back to prove that its scissor cuts
 * the item to the view, at one and at two points per pixel. The design size, the projection and
 * the ticker's coordinates derive from the same scale, so the pixels checked are equal in both
 * passes.
 */
#include "support/GLTestSupport.h"

#include "engine/gl/DrawPrimitives.h"
#include "engine/scene/Layer.h"
#include "ui/qkAutoScrollView.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Size;
using gltest::GLTest;
using gltest::near;

constexpr uint32_t kRed = 0xFF0000FF;

// Points of a design size of `points` on the 32-pixel frame (scale 32 / points).
void pointProjection(float points) {
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(points, points, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    stack.setMode(engine::MatrixMode::Projection);
    stack.load(engine::Mat4::orthographic(0, points, 0, points, -1024, 1024));
    // ModelView is left current and at identity, so the next visit starts from the origin.
    stack.setMode(engine::MatrixMode::ModelView);
    stack.loadIdentity();
}

TEST_F(GLTest, TickerClipsAnItemWiderThanItsViewAtBothViewScalesAndInsideAnEnclosingScissor) {
    // Without a GL context the test ends here with nothing checked.
    if (!m_context) return;
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        pointProjection(32 / scale);
        glClear(GL_COLOR_BUFFER_BIT);
        // View of 16 x 8 pixels at pixel (4, 4); the item is 40 pixels wide.
        qk::qkAutoScrollView* ticker = qk::qkAutoScrollView::create();
        ticker->setPosition(Point(4 / scale, 4 / scale));
        ticker->pushBack(Size(16 / scale, 8 / scale),
                         engine::LayerColor::create(Color4B(255, 0, 0, 255), 40 / scale, 8 / scale), 0, 1);
        // An item starts at the view's right edge, where nothing of it would show. At x = 0 it
        // spans pixels 4 to 44, while the view ends at 20.
        ticker->getContainer()->setPositionX(0);
        ticker->visit();
        EXPECT_TRUE(near(kRed, pixel(5, 5)));
        EXPECT_TRUE(near(kRed, pixel(19, 11)));
        EXPECT_TRUE(near(0, pixel(21, 8)));  // the item goes on past the view
        EXPECT_TRUE(near(0, pixel(8, 13)));
        EXPECT_TRUE(near(0, pixel(3, 8)));
        EXPECT_FALSE(engine::isScissorEnabled());

        // Inside an enclosing scissor (pixels x 0..12): the intersection, restored after.
        glClear(GL_COLOR_BUFFER_BIT);
        // The view's 4..20 cut by 0..12 leaves 4..12: pixel 8 is red, and pixel 14, inside the
        // view but outside this scissor, stays clear.
        engine::setScissorInPoints(0, 0, 12 / scale, 32 / scale);
        ticker->visit();
        EXPECT_TRUE(engine::isScissorEnabled());
        const engine::Rect outer = engine::getScissorRect();
        EXPECT_FLOAT_EQ(12 / scale, outer.size.width);
        EXPECT_FLOAT_EQ(32 / scale, outer.size.height);
        engine::disableScissor();
        EXPECT_TRUE(near(kRed, pixel(8, 8)));
        EXPECT_TRUE(near(0, pixel(14, 8)));
    }
}

}  // namespace
