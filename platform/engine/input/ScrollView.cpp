/*
 * Scrolls a container node behind a view of fixed size and clips the drawing to that view. A touch
 * goes from ccTouchBegan through ccTouchMoved, which shifts the container with the finger, to
 * ccTouchEnded, which schedules a glide that slows down and ends in relocateContainer. The offset
 * is the position of the container's lower-left corner; it normally lies between the view size
 * minus the scaled content size and zero, and the insets widen that range for bouncing. Animated
 * scrolls run as an action on the container while a scheduled method reports progress to the
 * delegate. Both scheduled methods give way once m_bDragging is set.
 */
#include "engine/input/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Application.h"
#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

namespace {
// Applied on each call of deaccelerateScrolling, so a step of 10 points becomes 9.5 and then
// 9.025.
constexpr float kDecelerationRate = 0.95f;
// Part of the view size by which content may be pulled past its bounds: 40 points for a view 200
// wide.
constexpr float kInsetRatio = 0.2f;
constexpr int kAnimatedScrollTag = 0x5C011;

// A content shorter than the view stays at lo (its top for a top-down table).
float clampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

ScrollView::ScrollView()
    : m_pDelegate(nullptr),
      m_eDirection(ScrollViewDirection::Both),
      m_bDragging(false),
      m_bTouchMoved(false),
      m_bBounceable(true),
      m_pContainer(nullptr),
      m_pTouches(nullptr) {}

ScrollView::~ScrollView() {
    if (m_pTouches) m_pTouches->release();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    ScrollView* s = new ScrollView();
    return autoreleasedIf(s, s->initWithViewSize(viewSize, container));
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200), nullptr); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!m_pTouches) m_pTouches = new Array();
    m_pTouches->removeAllObjects();
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_eDirection = ScrollViewDirection::Both;
    m_bDragging = m_bTouchMoved = false;
    // setContainer applies the view size held so far, so the requested size has to be set after
    // it.
    setContainer(container ? container : Layer::create());
    setViewSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    // Null is refused, so a container once set is only ever replaced here. The offset methods rely
    // on this and use m_pContainer without a test.
    if (!container || container == m_pContainer) return;
    if (m_pContainer) removeChild(m_pContainer, true);
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    // The offset arithmetic takes the container's position as its lower-left corner, which holds
    // only with this anchor.
    m_pContainer->setAnchorPoint(Point(0, 0));
    addChild(m_pContainer);
    setViewSize(m_tViewSize);
}

void ScrollView::setViewSize(const Size& size) {
    m_tViewSize = size;
    // Calls the base version on purpose: the override in this class resizes the container and not
    // the view.
    Layer::setContentSize(size);
    updateInset();
}

// Reports the size of the scrolled content; the visible size is kept in m_tViewSize.
const Size& ScrollView::getContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : m_obContentSize;
}

void ScrollView::setContentSize(const Size& size) {
    if (!m_pContainer) return;
    m_pContainer->setContentSize(size);
    updateInset();
}

// The offset at which the content's far edge meets the view's. A view 200 wide over content 500
// wide gives -300, or -800 at container scale 2. Content 150 wide gives +50, above the maximum of
// 0, and clampTo then settles on the minimum.
Point ScrollView::minContainerOffset() {
    const Size c = m_pContainer->getContentSize();
    return Point(m_tViewSize.width - c.width * m_pContainer->getScaleX(),
                 m_tViewSize.height - c.height * m_pContainer->getScaleY());
}

Point ScrollView::maxContainerOffset() { return Point(0, 0); }

// Must run after a change of view or content size. For a view of 200 and content of 500 the inset
// range becomes -340 to 40. Scaling the container directly does not refresh it.
void ScrollView::updateInset() {
    if (!m_pContainer) return;
    m_fMaxInset = maxContainerOffset() + Point(m_tViewSize.width, m_tViewSize.height) * kInsetRatio;
    m_fMinInset = minContainerOffset() - Point(m_tViewSize.width, m_tViewSize.height) * kInsetRatio;
}

Point ScrollView::getContentOffset() const { return m_pContainer->getPosition(); }

void ScrollView::setContentOffset(const Point& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kScrollAnimationDuration);
        return;
    }
    Point p = offset;
    // With bouncing on the offset is taken as given, so callers that need a limit clamp it
    // themselves. The animated path above does not clamp in either case.
    if (!m_bBounceable) {
        const Point lo = minContainerOffset(), hi = maxContainerOffset();
        p = Point(clampTo(p.x, lo.x, hi.x), clampTo(p.y, lo.y, hi.y));
    }
    m_pContainer->setPosition(p);
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(const Point& offset, float duration) {
    // Ends an earlier animated scroll so that two moves do not pull at the container together.
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    Action* move = Sequence::create(
        MoveTo::create(duration, offset),
        CallFuncN::create(this, ENGINE_CALLFUNCN_SELECTOR(ScrollView::stoppedAnimatedScroll)), nullptr);
    move->setTag(kAnimatedScrollTag);
    m_pContainer->runAction(move);
    // The move sets the container's position without passing through setContentOffset, so the
    // delegate is told of progress by this scheduled method until the sequence's last step
    // unschedules it.
    schedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float) {
    // A drag reports its own movement through setContentOffset, so these reports end when a finger
    // takes over.
    if (m_bDragging) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll(Node*) {
    unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::performedAnimatedScroll));
    // Reports once more so that the delegate sees the final position.
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

// Brings the container back inside the normal bounds, on the axes the direction allows. If it is
// already inside, no scroll is started and the delegate is not called.
void ScrollView::relocateContainer(bool animated) {
    const Point old = m_pContainer->getPosition();
    const Point lo = minContainerOffset(), hi = maxContainerOffset();
    Point p = old;
    if (m_eDirection == ScrollViewDirection::Both || m_eDirection == ScrollViewDirection::Horizontal)
        p.x = clampTo(p.x, lo.x, hi.x);
    if (m_eDirection == ScrollViewDirection::Both || m_eDirection == ScrollViewDirection::Vertical)
        p.y = clampTo(p.y, lo.y, hi.y);
    if (p != old) setContentOffset(p, animated);
}

void ScrollView::deaccelerateScrolling(float) {
    if (m_bDragging) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        return;
    }
    const Point lo = m_bBounceable ? m_fMinInset : minContainerOffset();
    const Point hi = m_bBounceable ? m_fMaxInset : maxContainerOffset();
    const Point moved = m_pContainer->getPosition() + m_tScrollDistance;
    const Point p(clampTo(moved.x, lo.x, hi.x), clampTo(moved.y, lo.y, hi.y));
    setContentOffset(p);
    // Takes off the part of the step that the bound cut away, then slows the rest. With a bound of
    // -340, position -330 and step -20, the target -350 is cut to -340, and the step becomes (-20
    // + 10) * 0.95 = -9.5.
    m_tScrollDistance = (m_tScrollDistance - (moved - p)) * kDecelerationRate;
    const bool faded = std::fabs(m_tScrollDistance.x) <= 1 && std::fabs(m_tScrollDistance.y) <= 1;
    const bool atBound = p.x == lo.x || p.x == hi.x || p.y == lo.y || p.y == hi.y;
    // Ends the glide when both axes move by at most one point, or when this step was cut at a
    // bound. Merely resting on a bound does not end it, as the other axis may still be moving. The
    // relocation then undoes any overshoot into the insets.
    if (faded || (atBound && moved != p)) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
        relocateContainer(true);
    }
}

Rect ScrollView::getViewRect() {
    const Point screen = convertToWorldSpace(Point(0, 0));
    float scaleX = getScaleX(), scaleY = getScaleY();
    for (Node* p = m_pParent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    Rect r(screen.x, screen.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
    // A mirrored view would have a negative width; the origin moves to the other edge instead.
    // Origin 300 with width -200 becomes origin 100 with width 200.
    if (scaleX < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (scaleY < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

void ScrollView::visit() {
    if (!isVisible()) return;
    if (!m_bClippingToBounds || !hasCurrentGLContext()) {
        Layer::visit();
        return;
    }
    Rect box = getViewRect();
    const bool nested = isScissorEnabled();
    // Saved before the scissor rectangle is changed, so that an enclosing clip can be put back
    // after drawing.
    const Rect outer = nested ? getScissorRect() : Rect();
    if (nested) {
        const float x0 = std::max(box.getMinX(), outer.getMinX()), y0 = std::max(box.getMinY(), outer.getMinY());
        const float x1 = std::min(box.getMaxX(), outer.getMaxX()), y1 = std::min(box.getMaxY(), outer.getMaxY());
        // Rectangles that do not overlap would give a negative size, which OpenGL rejects; zero
        // clips everything away.
        box = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    Layer::visit();
    if (nested)
        setScissorInPoints(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
    else
        disableScissor();
}

float ScrollView::pointsToInches(float points) const {
    // Points times the view's scale are pixels, and pixels divided by the DPI are inches: 32
    // points at scale 2 and 160 DPI make 0.4. The horizontal scale is used for both axes.
    return points * Director::getInstance()->getOpenGLView()->getScaleX() / static_cast<float>(Application::getDPI());
}

// ---- touches ----

void ScrollView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
}

void ScrollView::setTouchEnabled(bool enabled) {
    Layer::setTouchEnabled(enabled);
    if (!enabled) {
        m_bDragging = m_bTouchMoved = false;
        // Forgets held fingers, since one left in the list would count as still down when touches
        // are enabled again.
        if (m_pTouches) m_pTouches->removeAllObjects();
    }
}

void ScrollView::onExit() {
    m_bDragging = m_bTouchMoved = false;
    if (m_pTouches) m_pTouches->removeAllObjects();
    Layer::onExit();
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisible()) return false;
    // Once a drag has passed its threshold, further fingers are turned away until all tracked ones
    // are lifted.
    if (m_pTouches->count() > 2 || m_bTouchMoved || !getViewRect().containsPoint(touch->getLocation())) return false;
    if (!m_pTouches->containsObject(touch)) m_pTouches->addObject(touch);
    if (m_pTouches->count() == 1) {
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        // Also stops a glide in progress: deaccelerateScrolling unschedules itself when it finds
        // this flag set.
        m_bDragging = true;
        m_tScrollDistance = Point();
    } else if (m_pTouches->count() == 2) {
        Touch* t0 = static_cast<Touch*>(m_pTouches->objectAtIndex(0));
        Touch* t1 = static_cast<Touch*>(m_pTouches->objectAtIndex(1));
        m_tTouchPoint = (convertTouchToNodeSpace(t0) + convertTouchToNodeSpace(t1)) / 2;
        m_bDragging = false;  // two fingers do not scroll
    }
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (!isVisible() || !m_pTouches->containsObject(touch)) return;
    // After a second finger has cleared m_bDragging, lifting one of the two does not resume
    // scrolling; both must be lifted first.
    if (m_pTouches->count() != 1 || !m_bDragging) return;
    const Point newPoint = convertTouchToNodeSpace(touch);
    Point move = newPoint - m_tTouchPoint;
    float distance = move.getLength();
    if (m_eDirection == ScrollViewDirection::Vertical) distance = move.y;
    if (m_eDirection == ScrollViewDirection::Horizontal) distance = move.x;
    if (!m_bTouchMoved && std::fabs(pointsToInches(distance)) < kScrollMoveInch) return;
    if (!m_bTouchMoved) move = Point();  // crossing the threshold only starts the drag
    // Updated before the test for leaving the view, so a finger that comes back in continues from
    // its latest point and the content does not jump.
    m_tTouchPoint = newPoint;
    m_bTouchMoved = true;
    if (!getViewRect().containsPoint(convertToWorldSpace(newPoint))) return;
    if (m_eDirection == ScrollViewDirection::Vertical) move.x = 0;
    if (m_eDirection == ScrollViewDirection::Horizontal) move.y = 0;
    const Point p = m_pContainer->getPosition() + move;
    // The last step is kept as the starting speed of the glide.
    m_tScrollDistance = move;
    setContentOffset(Point(clampTo(p.x, m_fMinInset.x, m_fMaxInset.x), clampTo(p.y, m_fMinInset.y, m_fMaxInset.y)));
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    // A finger lifted while the view is hidden is still let go: a view that
    // kept it would refuse every later touch.
    if (!m_pTouches->containsObject(touch)) return;
    // The glide needs a finger that really dragged, so this test comes before the touch is removed
    // and the flags are cleared. Clearing m_bDragging below is what lets the glide run, as it
    // would otherwise unschedule itself on its first call.
    if (isVisible() && m_pTouches->count() == 1 && m_bTouchMoved)
        schedule(ENGINE_SCHEDULE_SELECTOR(ScrollView::deaccelerateScrolling));
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) m_bDragging = m_bTouchMoved = false;
}

// Lets go of the finger as ccTouchEnded does but starts no glide.
void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    if (!m_pTouches->containsObject(touch)) return;
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) m_bDragging = m_bTouchMoved = false;
}

// ---- TableViewCell ----

TableViewCell* TableViewCell::create() {
    TableViewCell* c = new TableViewCell();
    return autoreleasedIf(c, c->init());
}

}  // namespace engine
