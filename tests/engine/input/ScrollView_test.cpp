/*
 * Checks scroll view offsets, dragging and animation using a view of 200 × 300 at the origin over
 * content of 200 × 1000. Single-finger touches go in through the GL view, frames are stepped by
 * hand, and a counting delegate shows how often scrolling was reported. Two of the tests interrupt
 * a drag, by hiding the view or taking it off the stage, and then check that a new finger is
 * accepted.
 */
#include "support/EngineTest.h"

#include "engine/input/ScrollView.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using namespace enginetest;

namespace {

class Counting : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override {}
    int scrolls = 0;
};

class ScrollViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene* scene = Scene::create();
        view = ScrollView::create(Size(200, 300));
        view->setPosition(Point(0, 0));
        view->setContentSize(Size(200, 1000));
        view->setDirection(ScrollViewDirection::Vertical);
        // The delegate is a fixture member passed by address, and it is attached after the content
        // size is set.
        view->setDelegate(&delegate);
        scene->addChild(view);
        director()->runWithScene(scene);
        frame(0);
    }
    void touch(float x, float glY, TouchPhase phase) {
        // All touches share finger id 1, so a gesture has to be ended or cancelled before the next
        // one can begin.
        director()->getOpenGLView()->injectTouch(1, x, 960 - glY, phase);
    }
    ScrollView* view = nullptr;
    Counting delegate;
};

TEST_F(ScrollViewTest, OffsetsAndClamping) {
    // The lowest offset is view height minus content height, 300 - 1000 = -700. The widths match,
    // so x has no range at all.
    EXPECT_EQ(Point(0, -700), view->minContainerOffset());
    EXPECT_EQ(Point(0, 0), view->maxContainerOffset());
    EXPECT_EQ(Point(40, 60), view->getMaxInset());  // 0.2 of the view
    // The inset widens the range by the same margin at the low end: 0 - 40 and -700 - 60.
    EXPECT_EQ(Point(-40, -760), view->getMinInset());
    view->setContentOffset(Point(0, -900));
    EXPECT_EQ(Point(0, -900), view->getContentOffset());  // bounceable: not clamped
    view->relocateContainer(false);
    EXPECT_EQ(Point(0, -700), view->getContentOffset());
    view->setBounceable(false);
    view->setContentOffset(Point(50, 100));
    EXPECT_EQ(Point(0, 0), view->getContentOffset());
    // One report for each of the two setContentOffset calls and one for relocateContainer.
    EXPECT_EQ(3, delegate.scrolls);
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesPointFifteenSecondsAndReportsEveryFrame) {
    view->setContentOffset(Point(0, -300), true);
    // A frame of zero length starts the animation without using up any of its time.
    frame(0.0f);
    frame(0.1f);
    // After 0.1 of 0.15 seconds the move is two thirds done: -300 × 2/3 = -200.
    EXPECT_NEAR(-200, view->getContentOffset().y, 1e-3);
    frame(0.1f);
    EXPECT_EQ(Point(0, -300), view->getContentOffset());
    const int scrolls = delegate.scrolls;
    frame(0.1f);
    EXPECT_EQ(scrolls, delegate.scrolls);  // stopped telling once it arrived
    EXPECT_GE(scrolls, 3);
}

TEST_F(ScrollViewTest, FirstMoveMustPassTheThresholdAndThenDrags) {
    touch(100, 100, TouchPhase::Began);
    EXPECT_TRUE(view->isDragging());
    touch(100, 106, TouchPhase::Moved);  // 6 points < 7/160 inch at 160 dpi
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(Point(0, 0), view->getContentOffset());
    touch(100, 108, TouchPhase::Moved);  // crosses: starts the drag without moving
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(Point(0, 0), view->getContentOffset());
    touch(120, 100, TouchPhase::Moved);  // vertical only: x is dropped
    // The drag is measured from the touch that crossed the threshold, not from the press: 100 -
    // 108 = -8.
    EXPECT_EQ(Point(0, -8), view->getContentOffset());
    touch(120, 100, TouchPhase::Ended);
    EXPECT_FALSE(view->isDragging());
    // Dragged past the top (offset below the minimum is fine, above 0 bounces back).
    touch(100, 100, TouchPhase::Began);
    touch(100, 120, TouchPhase::Moved);
    // The move to 120 only crossed the threshold, so this one adds 80 to the offset of -8. The
    // result of 72 is cut to the inset limit of 60.
    touch(100, 200, TouchPhase::Moved);
    EXPECT_EQ(Point(0, 60), view->getContentOffset());  // limited by the bounce inset
    touch(100, 200, TouchPhase::Ended);
    run(1.0f);
    EXPECT_EQ(Point(0, 0), view->getContentOffset());
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewAreRefusedAndTheDragStateIsReachable) {
    touch(300, 100, TouchPhase::Began);  // right of the 200-wide view
    EXPECT_FALSE(view->isDragging());
    // Subclassing gives the test access to the protected drag flag and touch set.
    struct Mine : ScrollView {
        bool dragging() const { return m_bDragging; }
        unsigned int fingers() const { return m_pTouches->count(); }
    };
    Mine* mine = new Mine();
    mine->initWithViewSize(Size(100, 100));
    EXPECT_FALSE(mine->dragging());
    EXPECT_EQ(0u, mine->fingers());
    mine->release();
    EXPECT_TRUE(director()->getTouchDispatcher()->isRegistered(view));
}

TEST_F(ScrollViewTest, AFingerLiftedWhileTheViewIsHiddenDoesNotJamIt) {
    for (TouchPhase lift : {TouchPhase::Ended, TouchPhase::Cancelled}) {
        touch(100, 100, TouchPhase::Began);
        // 30 points is well past the threshold of 7, so the drag has really started when the view
        // is hidden.
        touch(100, 130, TouchPhase::Moved);
        ASSERT_TRUE(view->isTouchMoved());
        view->setVisible(false);  // e.g. its tab is switched away mid-drag
        touch(100, 130, lift);
        view->setVisible(true);
        EXPECT_FALSE(view->isDragging());
        EXPECT_FALSE(view->isTouchMoved());
        // A lift during a drag could leave the view coasting, so no deceleration step may remain
        // scheduled.
        EXPECT_FALSE(view->isScheduled(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling)));
        touch(100, 100, TouchPhase::Began);
        EXPECT_TRUE(view->isDragging());  // the next finger is taken
        // Lifting the finger frees id 1 for the next pass of the loop.
        touch(100, 100, TouchPhase::Ended);
    }
}

TEST_F(ScrollViewTest, LeavingTheStageMidDragForgetsTheFingerAndTheDrag) {
    touch(100, 100, TouchPhase::Began);
    touch(100, 130, TouchPhase::Moved);
    ASSERT_TRUE(view->isTouchMoved());
    Node* parent = view->getParent();
    // Removal drops the parent's reference, so the test holds its own until the view has been
    // added back.
    view->retain();
    view->removeFromParentAndCleanup(false);  // covered: exited without a cancel
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isTouchMoved());
    // The lift is still injected because the GL view tracks fingers too, and a begin for an id
    // that is still down would be ignored.
    touch(100, 130, TouchPhase::Ended);  // lifted while away: nobody hears it
    parent->addChild(view);
    view->release();
    touch(100, 100, TouchPhase::Began);
    EXPECT_TRUE(view->isDragging());  // uncovered, the view takes fingers again
    touch(100, 130, TouchPhase::Moved);
    touch(100, 160, TouchPhase::Moved);
    // The first move only crosses the threshold, and the second adds 160 - 130 = 30, which stays
    // under the inset of 60.
    EXPECT_EQ(Point(0, 30), view->getContentOffset());
    touch(100, 160, TouchPhase::Ended);
}

TEST(TableViewCell, ResetInvalidatesTheIndex) {
    TableViewCell* cell = new TableViewCell();
    cell->init();
    cell->setIdx(4);
    cell->setObjectID(9);
    // Only the index is invalidated; the object id set above must survive the reset.
    cell->reset();
    EXPECT_EQ(TableViewCell::kInvalidIndex, cell->getIdx());
    EXPECT_EQ(9u, cell->getObjectID());
    cell->release();
}

}  // namespace
