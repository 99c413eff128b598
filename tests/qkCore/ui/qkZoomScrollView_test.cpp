// The zoom scroll view and the scroll view: drags, bounces, flicks and
// pinches from injected touches on the test clock, indicator fading, touches
// handed to the layers inside, and (on the GL context) clipping and the bar.
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/gl/DrawPrimitives.h"
#include "engine/actions/ActionInterval.h"
#include "engine/gl/GLView.h"
#include "engine/text/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"
#include "ui/qkTouchDelegate.h"
#include "ui/qkZoomScrollView.h"

using engine::TouchPhase;
using qk::qkScrollView;
using qk::qkZoomScrollView;

namespace {

// Touches are injected at GL positions, the test clock is stepped with frame and run, and the
// results are read from the view's getters and from the delegate calls logged here. Counters hold
// the scroll and zoom notices, which can come many times per gesture, while clicks and gestures go
// into an ordered list that a test compares whole. Most tests share one fixture view with content
// larger than itself; the pixel tests at the end build their own view or tool and read back what
// was drawn.
struct Journal : qk::qkZoomScrollViewDelegate {
    int scrolled = 0, zoomed = 0;
    std::vector<std::string> events;
    void scrollViewDidScroll(qkZoomScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(qkZoomScrollView*) override { ++zoomed; }
    bool scrollViewLongPress(qkZoomScrollView*, engine::Touch*) override { return note("long"); }
    bool scrollViewDoubleClick(qkZoomScrollView*, engine::Touch*) override { return note("double"); }
    bool scrollViewSingleClick(qkZoomScrollView*, engine::Touch*) override { return note("single"); }
    bool scrollViewGesture(qkZoomScrollView*, engine::Touch*, const std::string& name) override {
        return note("gesture " + name);
    }
    // Answers true so that each click and gesture handler can log and return in one statement.
    bool note(const std::string& e) {
        events.push_back(e);
        return true;
    }
};

// A touch layer inside the view that writes down its clicks and moves.
class InnerLayer : public qk::qkTouchLayer {
public:
    // The layer is autoreleased, so the caller must add it to a parent or retain it. The log is
    // only borrowed: no touch may reach the layer once the vector is gone.
    static InnerLayer* make(std::vector<std::string>* log) {
        auto* layer = new InnerLayer();
        layer->m_log = log;
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool touchSingleClick(engine::Touch*) override {
        m_log->push_back("inner single");
        return true;
    }
    // Logs before calling the base, so the move is written down whatever the base does with it.
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override {
        m_log->push_back("inner moved");
        qk::qkTouchLayer::ccTouchMoved(touch, event);
    }

private:
    // Null until make sets it; the handlers use it unchecked, so build the layer through make
    // only.
    std::vector<std::string>* m_log = nullptr;
};

// The view spans x 100..300 and y 100..300 (GL); frame y = 960 - GL y.
class ScrollViewTest : public enginetest::RunningSceneFixture {
protected:
    // With a 200 x 200 view over 2000 x 600 content, the offset runs from -1800 to 0 in x and from
    // -400 to 0 in y. Most expected numbers below follow from these sizes.
    void SetUp() override {
        RunningSceneFixture::SetUp();
        view = qkScrollView::create(engine::Size(200, 200), nullptr);
        view->setPosition(engine::Point(100, 100));
        view->setContentSize(engine::Size(2000, 600));
        view->setDelegate(&journal);
        scene->addChild(view);
        frame(0);
    }
    // Takes GL coordinates, y upwards, and flips them for the injected frame position: GL y 200
    // becomes 960 - 200 = 760.
    void touch(int id, float x, float glY, TouchPhase phase) {
        director()->getOpenGLView()->injectTouch(id, x, 960 - glY, phase);
    }
    // Not retained here: the scene's reference keeps the view alive, so a test that takes it out
    // of the scene must hold it itself.
    qkScrollView* view = nullptr;
    Journal journal;
};

// The plain zoom view keeps touches to itself by default, while the fixture's scroll view hands
// them to inner layers.
TEST_F(ScrollViewTest, DefaultsOfBothViews) {
    qkZoomScrollView* zoom = qkZoomScrollView::create();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->getViewSize().width, 200);
    EXPECT_EQ(zoom->getViewSize().height, 200);
    EXPECT_TRUE(zoom->isBounceable());
    EXPECT_TRUE(zoom->isClippingToBounds());
    EXPECT_EQ(zoom->getDirection(), qk::kZoomScrollViewDirectionBoth);
    EXPECT_EQ(zoom->getMinScale(), 1);
    EXPECT_EQ(zoom->getMaxScale(), 1);
    EXPECT_FALSE(zoom->isSwallowsTouches());
    EXPECT_FALSE(zoom->handsTouchesToInnerLayers());
    EXPECT_EQ(view->getTouchPriority(), -2048);
    EXPECT_EQ(view->getTouchMode(), engine::TouchMode::OneByOne);
    EXPECT_TRUE(view->handsTouchesToInnerLayers());
    // Children go into the container, anchored at the origin.
    engine::Node* child = engine::Node::create();
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());
    EXPECT_EQ(child->getAnchorPoint().x, 0);
    // View width minus content width: 200 - 2000 = -1800.
    EXPECT_EQ(view->minContainerOffset().x, -1800);
    // The insets lie 40 points beyond the offset limits: 0 + 40 here, and (200 - 600) - 40 = -440
    // for the lower y.
    EXPECT_EQ(view->getMaxInset().x, 40);
    EXPECT_EQ(view->getMinInset().y, -440);
}

TEST_F(ScrollViewTest, ADragUnderTheThresholdDoesNotScrollButClicks) {
    touch(1, 200, 200, TouchPhase::Began);
    touch(1, 205, 200, TouchPhase::Moved);  // 5 points: under 7/160 inch at 160 dpi
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset().x, 0);
    // Lets a little time pass between press and release, short enough to count as a click.
    frame(0.05f);
    touch(1, 205, 200, TouchPhase::Ended);
    // The click is looked for only after this extra time, not straight after the release.
    run(0.2f);
    EXPECT_EQ(journal.events, std::vector<std::string>{"single"});
    EXPECT_EQ(view->getTrackedTouchCount(), 0u);
}

// The finger must first travel past the threshold; only movement after that point shifts the
// container, so the content does not jump when the drag starts.
TEST_F(ScrollViewTest, DragsMoveTheContainerAfterTheThreshold) {
    touch(1, 200, 200, TouchPhase::Began);
    touch(1, 210, 200, TouchPhase::Moved);  // crossing the threshold counts as no move
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(view->getContentOffset().x, 0);
    touch(1, 160, 180, TouchPhase::Moved);
    // Measured from the crossing point, not from the first touch: 160 - 210 = -50 in x and 180 -
    // 200 = -20 in y.
    EXPECT_EQ(view->getContentOffset().x, -50);
    EXPECT_EQ(view->getContentOffset().y, -20);
    EXPECT_GT(journal.scrolled, 0);
    view->setDirection(qk::kZoomScrollViewDirectionHorizontal);
    // Moves by -10 in x and -30 in y, but only x is applied: -50 - 10 = -60.
    touch(1, 150, 150, TouchPhase::Moved);
    EXPECT_EQ(view->getContentOffset().x, -60);
    EXPECT_EQ(view->getContentOffset().y, -20);  // the other axis is held
    // A touch outside the view is refused.
    touch(2, 50, 50, TouchPhase::Began);
    // Still one, because only the first finger is tracked.
    EXPECT_EQ(view->getTrackedTouchCount(), 1u);
    touch(1, 150, 150, TouchPhase::Cancelled);
    touch(2, 50, 50, TouchPhase::Cancelled);
    EXPECT_EQ(view->getTrackedTouchCount(), 0u);
    EXPECT_FALSE(view->isDragging());
}

// Drags to the right from offset 0, where there is no room left, once with bouncing off and once
// with it on.
TEST_F(ScrollViewTest, DragsClampWithoutBounceAndBounceBackWithIt) {
    view->setBounceable(false);
    touch(1, 200, 200, TouchPhase::Began);
    touch(1, 210, 200, TouchPhase::Moved);
    // Asks for 290 - 210 = +80 after the threshold, which is clamped to 0.
    touch(1, 290, 200, TouchPhase::Moved);
    EXPECT_EQ(view->getContentOffset().x, 0);  // already at the maximum
    touch(1, 290, 200, TouchPhase::Ended);
    run(0.5f);
    EXPECT_EQ(view->getContentOffset().x, 0);

    view->setBounceable(true);
    touch(1, 150, 200, TouchPhase::Began);
    touch(1, 160, 200, TouchPhase::Moved);
    touch(1, 250, 200, TouchPhase::Moved);
    // 250 - 160 = +90, well beyond the 40 point inset, which does not bind while the finger is
    // down.
    EXPECT_EQ(view->getContentOffset().x, 90);  // past the edge while held
    touch(1, 250, 200, TouchPhase::Ended);
    frame(1.0f / 60);
    EXPECT_LE(view->getContentOffset().x, 40);  // the bounce limit
    run(0.5f);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);  // relocated
}

// The last move before the release sets the starting speed, here 250 - 270 = -20 points a frame,
// and each later frame moves 0.95 times as far as the one before.
TEST_F(ScrollViewTest, AFlickDeceleratesAndStops) {
    view->useProgressBar(true);
    touch(1, 280, 200, TouchPhase::Began);
    touch(1, 270, 200, TouchPhase::Moved);
    touch(1, 250, 200, TouchPhase::Moved);  // -20
    EXPECT_EQ(view->getProgressBar()->getOpacity(), 255);
    touch(1, 250, 200, TouchPhase::Ended);
    EXPECT_TRUE(view->isDecelerating());
    float last = view->getContentOffset().x;
    int frames = 0;
    // The cap of 600 frames makes a flick that never stops fail the check below instead of hanging
    // the test.
    while (view->isDecelerating() && frames < 600) {
        frame(1.0f / 60);
        // The offset may only go on falling; a step back would mean a bounce or a relocation, and
        // the stop near -400 is far from the -1800 edge.
        EXPECT_LE(view->getContentOffset().x, last);
        last = view->getContentOffset().x;
        ++frames;
    }
    EXPECT_FALSE(view->isDecelerating());
    // 20 x 0.95^n until a step is at most 1: about 60 frames and 380 points.
    EXPECT_NEAR(frames, 59, 3);
    // The formula is the endless sum, -20 - 380 = -400. Stopping once a step is about 1 leaves out
    // roughly 1 x 0.95 / 0.05 = 19 points, which the tolerance of 25 covers.
    EXPECT_NEAR(view->getContentOffset().x, -20 - 20 * (1 - 0.05f) / 0.05f, 25);
    // The indicators wait 0.5 s, then fade over 0.5 s.
    run(0.45f);
    EXPECT_EQ(view->getProgressBar()->getOpacity(), 255);
    run(0.3f);
    // 0.45 + 0.3 = 0.75 s after the stop, so the fade is half done: about 127 of 255.
    EXPECT_NEAR(view->getProgressBar()->getOpacity(), 127, 20);
    run(0.3f);
    EXPECT_EQ(view->getProgressBar()->getOpacity(), 0);
}

// 1/7 s is about 0.143 s, so the move is unfinished after 0.1 s and complete after 0.2 s.
TEST_F(ScrollViewTest, AnimatedOffsetsTakeASeventhOfASecond) {
    view->useProgressBar(true);
    view->useZoomTool(true);
    EXPECT_EQ(view->getZoomTool()->getPosition().y, 200 - 100 - 60);
    EXPECT_EQ(view->getZoomTool()->getPosition().x, 60);
    // Clears notices counted during the set-up, so that only those of the animation are checked.
    journal.scrolled = 0;
    view->setContentOffset(engine::Point(-100, -50), true);
    run(0.1f);
    EXPECT_GT(view->getContentOffset().x, -100);
    run(0.1f);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -100);
    // The delegate must hear of the steps on the way, not just of the end. At 1/60 s a frame the
    // move takes about 8 frames, so 6 leaves some slack.
    EXPECT_GE(journal.scrolled, 6);
    // The position is the share of the scroll range covered: 100 of 2000 - 200 = 1800 across, and
    // 50 of 600 - 200 = 400 up.
    EXPECT_NEAR(view->getProgressBar()->getHorizontalPosition(), 100.0f / 1800, 1e-5);
    EXPECT_NEAR(view->getProgressBar()->getVerticalPosition(), 50.0f / 400, 1e-5);
    EXPECT_EQ(view->getProgressBar()->getOpacity(), 255);
    // Longer than the 0.5 s wait and the 0.5 s fade together, so both indicators must be gone.
    run(1.2f);
    EXPECT_EQ(view->getProgressBar()->getOpacity(), 0);
    EXPECT_EQ(view->getZoomTool()->getOpacity(), 0);
}

TEST_F(ScrollViewTest, IndicatorLengthsAndFullLengthForSmallContent) {
    view->useProgressBar(true);
    qk::qkProgressBar* bar = view->getProgressBar();
    // 200² / 2000 = 20, minus 2 x 5 minus 4.
    EXPECT_FLOAT_EQ(bar->getHorizontalLength(), 6);
    EXPECT_FLOAT_EQ(bar->getVerticalLength(), 200 * 200 / 600.0f - 14);
    // Content narrower than the view, and with no height at all, gets a full-length bar: 200 - 14
    // = 186. The zero height also covers a length that would otherwise divide by zero.
    view->setContentSize(engine::Size(100, 0));
    EXPECT_FLOAT_EQ(bar->getHorizontalLength(), 186);
    EXPECT_FLOAT_EQ(bar->getVerticalLength(), 186);
    // Content that fits has no scroll range, so the position stays 0 even at a shifted offset.
    view->setContentOffset(engine::Point(-30, -30));
    EXPECT_EQ(bar->getHorizontalPosition(), 0);
    EXPECT_EQ(bar->getVerticalPosition(), 0);
    view->useProgressBar(false);
    EXPECT_EQ(view->getProgressBar(), nullptr);
}

// The scale follows the distance between the two tracked fingers and is held between the limits.
TEST_F(ScrollViewTest, APinchZoomsWithinTheLimitsAndAThirdFingerIsRefused) {
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    touch(1, 150, 200, TouchPhase::Began);
    touch(2, 250, 200, TouchPhase::Began);
    EXPECT_EQ(view->getTrackedTouchCount(), 2u);
    // A second finger turns the drag into a pinch, so the view no longer counts as dragging.
    EXPECT_FALSE(view->isDragging());
    touch(3, 200, 250, TouchPhase::Began);
    EXPECT_EQ(view->getTrackedTouchCount(), 2u);
    touch(2, 290, 200, TouchPhase::Moved);
    // The fingers go from 100 to 140 points apart, hence 1.4.
    EXPECT_NEAR(view->getZoomScale(), 1.4f, 1e-4);
    EXPECT_EQ(journal.zoomed, 1);
    // 300 points apart would give a scale of 3, so the upper limit holds it at 2. The finger is
    // now outside the view but stays tracked.
    touch(2, 450, 200, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 2.0f);
    // 10 points apart would ask for far less than 0.5, so the lower limit applies.
    touch(2, 160, 200, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 0.5f);
    touch(2, 160, 200, TouchPhase::Ended);
    touch(1, 150, 200, TouchPhase::Ended);
    touch(3, 200, 250, TouchPhase::Ended);
    EXPECT_EQ(view->getTrackedTouchCount(), 0u);
}

// Two cases where a pinch must neither change the scale nor tell the delegate.
TEST_F(ScrollViewTest, PinchesAtDistanceZeroOrAtFixedLimitsKeepTheScale) {
    touch(1, 200, 200, TouchPhase::Began);
    // Both fingers start on the same point, so there is no starting distance to divide by; the
    // scale must stay 1 although the limits would allow a change.
    touch(2, 200, 200, TouchPhase::Began);
    view->setMinScale(0.5f);
    view->setMaxScale(2.0f);
    touch(2, 290, 200, TouchPhase::Moved);
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    touch(2, 290, 200, TouchPhase::Ended);
    touch(1, 200, 200, TouchPhase::Ended);
    // Equal limits leave nothing to zoom, so going from 100 to 140 points apart is ignored.
    view->setMinScale(1.0f);
    view->setMaxScale(1.0f);
    touch(1, 150, 200, TouchPhase::Began);
    touch(2, 250, 200, TouchPhase::Began);
    touch(2, 290, 200, TouchPhase::Moved);
    EXPECT_EQ(view->getZoomScale(), 1.0f);
    EXPECT_EQ(journal.zoomed, 0);
    touch(2, 290, 200, TouchPhase::Ended);
    touch(1, 150, 200, TouchPhase::Ended);
}

TEST_F(ScrollViewTest, ZoomKeepsTheCentreAndTweens) {
    view->setMinScale(0.5f);
    view->setMaxScale(4.0f);
    view->setContentOffset(engine::Point(-100, -100));
    // The view's middle (100, 100) shows container point (200, 200).
    view->setZoomScale(2.0f);
    // Container point 200 lies at 400 when doubled; keeping it at the view's middle needs 100 -
    // 400 = -300.
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -300);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -300);
    view->setZoomScale(1.0f, true);
    run(0.1f);
    EXPECT_GT(view->getZoomScale(), 1.0f);
    run(0.1f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.0f);
    view->useZoomTool(true);
    view->setZoomScale(2.5f);
    auto* label = dynamic_cast<engine::LabelProtocol*>(view->getZoomTool()->getLabel());
    if (label) {
        EXPECT_STREQ(label->getString(), "250%");  // headless labels may be plain text nodes
    }
}

// The view shows container x 0 to 200 at first and 400 to 600 after the offset of -400, so the
// nodes at 50 and 500 swap visibility.
TEST_F(ScrollViewTest, VisibleNodesAndTheViewRectangle) {
    engine::Node* near = engine::Node::create();
    near->setContentSize(engine::Size(10, 10));
    near->setPosition(engine::Point(50, 50));
    engine::Node* far = engine::Node::create();
    far->setContentSize(engine::Size(10, 10));
    far->setPosition(engine::Point(500, 50));
    view->addChild(near);
    view->addChild(far);
    EXPECT_TRUE(view->isNodeVisible(near));
    EXPECT_FALSE(view->isNodeVisible(far));
    view->setContentOffset(engine::Point(-400, 0));
    EXPECT_FALSE(view->isNodeVisible(near));
    EXPECT_TRUE(view->isNodeVisible(far));
    const engine::Rect r = view->getViewRect();
    EXPECT_EQ(r.origin.x, 100);
    EXPECT_EQ(r.size.width, 200);
    // Mirroring swaps the left and right corners in world space, so a width taken as right minus
    // left would come out negative.
    scene->setScaleX(-1);
    const engine::Rect flipped = view->getViewRect();
    EXPECT_EQ(flipped.size.width, 200);  // a mirrored ancestor still gives a positive width
    EXPECT_TRUE(flipped.containsPoint(view->convertToWorldSpace(engine::Point(100, 100))));
    scene->setScaleX(1);
}

// ---- touches handed to inner layers ----

TEST_F(ScrollViewTest, AnInnerLayerGetsItsTapAndADragScrollsFirst) {
    std::vector<std::string> log;
    InnerLayer* inner = InnerLayer::make(&log);
    inner->setContentSize(engine::Size(100, 100));
    view->addChild(inner);
    ASSERT_TRUE(inner->isTouchEnabled());
    // A dispatcher layer above does not search inside the scroll view.
    qk::qkTouchDispatcherLayer* dispatcher = qk::qkTouchDispatcherLayer::create();
    engine::Layer* holder = engine::Layer::create();
    scene->addChild(holder);
    // Held across the move, since removeFromParent would otherwise drop the last reference and
    // destroy the view.
    view->retain();
    view->removeFromParent();
    holder->addChild(view);
    view->release();
    scene->addChild(dispatcher);
    dispatcher->updateTouchDelegate(holder);
    EXPECT_EQ(dispatcher->getTouchLayers()->count(), 1u);
    EXPECT_EQ(dispatcher->getTouchLayers()->objectAtIndex(0), view);
    // Taken away again so that the touches below reach the view directly.
    dispatcher->removeFromParent();
    frame(0);

    view->updateTouchDelegate();
    // Collecting the layer switches off its own touch handling, so it receives touches through the
    // view and not a second time by itself.
    EXPECT_FALSE(inner->isTouchEnabled());
    ASSERT_EQ(view->getInnerLayers()->count(), 1u);

    touch(1, 150, 150, TouchPhase::Began);
    // The index of the inner layer that took the touch; -1 means none. GL (150, 150) is container
    // (50, 50), inside the 100 x 100 layer.
    EXPECT_EQ(view->getTouchIndex(), 0);
    frame(0.05f);
    touch(1, 150, 150, TouchPhase::Ended);
    EXPECT_EQ(view->getTouchIndex(), -1);
    run(0.2f);
    EXPECT_EQ(log, std::vector<std::string>{"inner single"});
    EXPECT_EQ(journal.events, std::vector<std::string>{"single"});  // the view's own click too

    log.clear();
    touch(1, 150, 150, TouchPhase::Began);
    touch(1, 160, 150, TouchPhase::Moved);
    touch(1, 130, 150, TouchPhase::Moved);
    // Counted from the threshold crossing at 160: 130 - 160 = -30.
    EXPECT_EQ(view->getContentOffset().x, -30);  // the view moved first
    // The layer sees both moves, including the one that only crosses the threshold and does not
    // scroll.
    EXPECT_EQ(log, (std::vector<std::string>{"inner moved", "inner moved"}));
    touch(1, 130, 150, TouchPhase::Cancelled);

    // Collected again after leaving: its own touch comes back on.
    inner->retain();
    inner->removeFromParent();
    log.clear();
    touch(1, 150, 150, TouchPhase::Began);  // a layer that no longer runs gets nothing
    // The layer is still in the collected list at this point, since the list is refreshed only by
    // the next updateTouchDelegate.
    EXPECT_EQ(view->getTouchIndex(), -1);
    touch(1, 150, 150, TouchPhase::Ended);
    view->updateTouchDelegate();
    EXPECT_TRUE(inner->isTouchEnabled());
    EXPECT_EQ(view->getInnerLayers()->count(), 0u);
    inner->release();
    EXPECT_TRUE(log.empty());
}

// Lower numbers come first, and nesting plays no part: the child with priority 0 precedes its own
// parent with 5.
TEST_F(ScrollViewTest, InnerLayersAreOrderedByTouchPriority) {
    std::vector<std::string> log;
    InnerLayer* low = InnerLayer::make(&log);
    InnerLayer* high = InnerLayer::make(&log);
    InnerLayer* nested = InnerLayer::make(&log);
    high->setTouchPriority(5);
    low->setTouchPriority(-5);
    nested->setTouchPriority(0);
    view->addChild(high);
    view->addChild(low);
    high->addChild(nested);
    view->updateTouchDelegate();
    ASSERT_EQ(view->getInnerLayers()->count(), 3u);
    EXPECT_EQ(view->getInnerLayers()->objectAtIndex(0), low);
    EXPECT_EQ(view->getInnerLayers()->objectAtIndex(1), nested);
    EXPECT_EQ(view->getInnerLayers()->objectAtIndex(2), high);
}

// The view must hold itself during the click callback, because the delegate drops the last outside
// reference. After that the fixture's pointer must not be used, so only the scene and the log are
// checked.
TEST_F(ScrollViewTest, AViewClosedByItsDelegateStaysAliveThroughTheCall) {
    struct Closing : Journal {
        qkZoomScrollView* view = nullptr;
        bool scrollViewSingleClick(qkZoomScrollView* v, engine::Touch*) override {
            v->removeFromParent();  // the scene held the only reference
            view = v;
            return note("single");
        }
    } closing;
    view->setDelegate(&closing);
    touch(1, 200, 200, TouchPhase::Began);
    frame(0.05f);
    touch(1, 200, 200, TouchPhase::Ended);
    run(0.2f);
    EXPECT_EQ(closing.events, std::vector<std::string>{"single"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The action belongs to a child inside the container, so pausing has to reach below the view
// itself.
TEST_F(ScrollViewTest, PauseAndResumeTheContainersActions) {
    engine::Node* child = engine::Node::create();
    view->addChild(child);
    child->runAction(engine::MoveBy::create(1.0f, engine::Point(100, 0)));
    view->pause(nullptr);
    run(0.5f);
    EXPECT_EQ(child->getPositionX(), 0);
    view->resume(nullptr);
    run(0.5f);
    EXPECT_GT(child->getPositionX(), 0);
}

// Switching touch off in mid-drag must clear the tracked finger and the moved flag; the release
// that follows belongs to a finger the view no longer knows.
TEST_F(ScrollViewTest, TouchOffForgetsTheDrag) {
    touch(1, 200, 200, TouchPhase::Began);
    touch(1, 210, 200, TouchPhase::Moved);
    view->setTouchEnabled(false);
    EXPECT_EQ(view->getTrackedTouchCount(), 0u);
    EXPECT_FALSE(view->isTouchMoved());
    touch(1, 210, 200, TouchPhase::Ended);
}

// ---- pixels ----

class ScrollViewPixelTest : public drawtest::DrawTest {};

// The view covers 4 to 20 on both axes and its red layer would reach 36, so pixel 19 is red and
// pixel 21 keeps the marker.
TEST_F(ScrollViewPixelTest, ClipsToTheViewInsideAnEnclosingScissor) {
    qkZoomScrollView* view = qkZoomScrollView::create(engine::Size(16, 16), nullptr);
    view->setPosition(engine::Point(4, 4));
    view->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 32, 32));
    clearToMarker();
    view->visit();
    EXPECT_FALSE(engine::isScissorEnabled());
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(5, 5)));
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(19, 19)));
    EXPECT_EQ(pixel(21, 10), kMarker);
    EXPECT_EQ(pixel(2, 10), kMarker);

    clearToMarker();
    // This box ends at x 12, so only x 4 to 12 may be drawn: pixel 10 is red, while 14 lies inside
    // the view but outside the box.
    engine::setScissorInPoints(0, 0, 12, 32);
    view->visit();
    EXPECT_TRUE(engine::isScissorEnabled());
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 12);  // the enclosing box is back
    EXPECT_EQ(box[3], 32);
    // The scissor is global GL state and would otherwise carry over into later drawing.
    engine::disableScissor();
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(10, 10)));
    EXPECT_EQ(pixel(14, 10), kMarker);
}

TEST_F(ScrollViewPixelTest, TheVerticalBarIsACapsuleOnTheRightEdge) {
    qkZoomScrollView* view = qkZoomScrollView::create(engine::Size(32, 32), nullptr);
    view->setDirection(qk::kZoomScrollViewDirectionVertical);
    view->setContentSize(engine::Size(32, 64));
    view->useProgressBar(true);
    // Makes the bar fully visible without a scroll, so the expected colour does not depend on
    // fading.
    view->getProgressBar()->setOpacity(255);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    view->visit();
    // 32² / 64 = 16, stored as 2: the capsule spans y 0 .. 12 around x 27.
    EXPECT_TRUE(gltest::near(0x808080FF, pixel(27, 6), 3));
    EXPECT_TRUE(gltest::near(0x808080FF, pixel(24, 6), 3));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(27, 20)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(20, 6)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(15, 1)));  // no horizontal bar
}

TEST_F(ScrollViewPixelTest, ZoomToolShowsThePercentInAHalfOpaqueBox) {
    qk::qkZoomTool* tool = qk::qkZoomTool::create();
    tool->setSize(32, 32, 4);
    tool->setZoom(2.5f);
    auto* label = dynamic_cast<engine::LabelTTF*>(tool->getLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getString(), "250%");
    EXPECT_EQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 40);
    // 99.9 is cut, not rounded, so 100% shows only once the scale really reaches 1.
    tool->setZoom(0.999f);
    EXPECT_STREQ(label->getString(), "99%");  // truncated
    // Hides the text, which could otherwise cover the middle pixel that is read below.
    label->setVisible(false);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    tool->setColor(engine::Color3B(0, 0, 0));
    tool->visit();
    // Black at half opacity over white gives about 0x80 in each channel.
    EXPECT_TRUE(gltest::near(0x808080FF, pixel(16, 16), 3));
    EXPECT_TRUE(gltest::near(0x808080FF, pixel(16, 1), 3));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(0, 0)));  // a rounded corner
}

}  // namespace
