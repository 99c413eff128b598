/*
 * Scrolls and zooms a container node inside a fixed view and draws scroll bars and a zoom
 * percentage over it. One tracked finger drags the container through setContentOffset, two pinch
 * it through setZoomScale, and a released drag runs on in deaccelerateScrolling until it is slow
 * or at a limit. The limits follow from view size, content size and scale, so changes to these go
 * through methods that refresh the stored insets. qkScrollView also collects inner layers,
 * switches off their own touch handling and passes touches to them itself. Delegates and layers
 * may change the view during a call, so state is often read again or cleared around such calls.
 */
#include "ui/qkZoomScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "draw/qkDrawingPrimitives.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/text/LabelTTF.h"
#include "ui/qkKeepAlive.h"

namespace qk {

namespace {
// Lets a new animated scroll stop the earlier one and leave the container's other actions alone.
constexpr int kAnimatedScrollTag = 0x5C0F;
constexpr int kIndicatorZ = 0x7FFF;

// If lo exceeds hi the result is hi.
float clampTo(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float distance(const engine::Point& a, const engine::Point& b) { return (a - b).getLength(); }

// A filled rectangle drawn as a four-piece fan, so that it keeps the blend
// function set here (the engine's rectangles set one of their own).
void fillRect(float x0, float y0, float x1, float y1) {
    // The fan's corners lie at cos 45° of its radius, so the half sides are divided by it: a width
    // of 100 needs a scale of 70.7 to put the corners at ±50.
    const float k = float(M_SQRT1_2);  // cos 45°
    qkDrawCircle(engine::Point((x0 + x1) / 2, (y0 + y1) / 2), 1.0f, 45, 1.0f, 4, false, true, (x1 - x0) / 2 / k,
                 (y1 - y0) / 2 / k);
}

// Besides filling in the colour this sets the blend function for the drawing that follows, so it
// must be called before the shapes are drawn. Full opacity of 255 gives an alpha of 0.5.
void halfOpacityBlend(engine::RGBAProtocol* node, qkColor& color) {
    const engine::Color3B c = node->getDisplayedColor();
    color = qkColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, node->getDisplayedOpacity() / 255.0f * 0.5f);
    engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace

// ---- indicators ----

qkProgressBar::qkProgressBar()
    : m_fHorizontalPosition(0),
      m_fVerticalPosition(0),
      m_fHorizontalLength(100),
      m_fVerticalLength(100),
      m_fRadius(5.0f),
      m_eDirection(kZoomScrollViewDirectionBoth) {}

qkProgressBar* qkProgressBar::create() {
    auto* bar = new qkProgressBar();
    return engine::autoreleasedIf(bar, bar->init());
}

bool qkProgressBar::init() {
    if (!engine::NodeRGBA::init()) return false;
    // A starting value; useProgressBar hands over the scroll view's size right after creation.
    m_viewSize = engine::Director::getInstance()->getWinSize();
    setColor(engine::Color3B(0, 0, 0));
    return true;
}

// Takes the length of the whole bar and stores only the straight part between the round ends, less
// a margin of 4. With radius 5 a length of 200 becomes 186.
void qkProgressBar::setHorizontalLength(float length) { m_fHorizontalLength = length - 2 * m_fRadius - 4.0f; }
void qkProgressBar::setVerticalLength(float length) { m_fVerticalLength = length - 2 * m_fRadius - 4.0f; }

// Position runs from 0 to 1. In a span of 200 with radius 5, a straight part of 86 leaves a travel
// of 104; position 0.5 puts the start at 57, and the bar covers 52 to 148, centred in the view.
void qkProgressBar::drawBar(bool horizontal, float length, float position) {
    const float r = m_fRadius;
    const float span = horizontal ? m_viewSize.width : m_viewSize.height;
    const float travel = std::max(0.0f, span - length - 2 * r);
    // The start is the centre of the first round end, hence the added radius. The clamp matters
    // while the content is bouncing, when the position passes 0 or 1.
    const float start = r + travel * clampTo(position, 0, 1);
    length = std::max(0.0f, length);
    qkColor color;
    halfOpacityBlend(this, color);
    qkDrawColor4F(color.r, color.g, color.b, color.a);
    if (horizontal) {
        // Along the bottom: half circles at both ends, a rectangle between.
        qkDrawCircle(engine::Point(start, r), r, 90, 0.5f, 20, false, true);
        qkDrawCircle(engine::Point(start + length, r), r, 270, 0.5f, 20, false, true);
        fillRect(start, 0, start + length, 2 * r);
    } else {
        // The vertical bar hugs the right edge; x is its centre line.
        const float x = m_viewSize.width - r;
        qkDrawCircle(engine::Point(x, start), r, 180, 0.5f, 20, false, true);
        qkDrawCircle(engine::Point(x, start + length), r, 0, 0.5f, 20, false, true);
        fillRect(x - r, start, x + r, start + length);
    }
}

void qkProgressBar::draw() {
    if (getDisplayedOpacity() == 0 || !engine::hasCurrentGLContext()) return;
    // Each test rules out only the opposite direction, so a view that scrolls both ways gets both
    // bars.
    if (m_eDirection != kZoomScrollViewDirectionVertical) drawBar(true, m_fHorizontalLength, m_fHorizontalPosition);
    if (m_eDirection != kZoomScrollViewDirectionHorizontal) drawBar(false, m_fVerticalLength, m_fVerticalPosition);
}

qkZoomTool::qkZoomTool() : m_pLabel(nullptr), m_fRadius(10.0f) {}

qkZoomTool* qkZoomTool::create() {
    auto* tool = new qkZoomTool();
    return engine::autoreleasedIf(tool, tool->init());
}

bool qkZoomTool::init() {
    if (!engine::NodeRGBA::init()) return false;
    setContentSize(engine::Size(100, 100));
    return true;
}

void qkZoomTool::setSize(float width, float height, float radius) {
    setContentSize(engine::Size(width, height));
    m_fRadius = radius;
    if (m_pLabel) m_pLabel->setPosition(engine::Point(width / 2, height / 2));
}

void qkZoomTool::setZoom(float scale) {
    char text[32];
    // The conversion cuts off the fraction: a scale of 1.256 shows as 125%.
    std::snprintf(text, sizeof text, "%d%%", int(scale * 100));
    // The label is made on the first call and then reused; if it cannot be made, the next call
    // tries again.
    if (!m_pLabel) {
        m_pLabel = engine::LabelTTF::create(text, "Helvetica", 40);
        if (!m_pLabel) return;
        m_pLabel->setAnchorPoint(engine::Point(0.5f, 0.5f));
        addChild(m_pLabel);
    } else if (auto* label = dynamic_cast<engine::LabelTTF*>(m_pLabel)) {
        label->setString(text);
    }
    // The label is anchored at its middle, so texts of different widths stay centred.
    m_pLabel->setPosition(engine::Point(getContentSize().width / 2, getContentSize().height / 2));
}

void qkZoomTool::draw() {
    if (getDisplayedOpacity() == 0 || !engine::hasCurrentGLContext()) return;
    qkColor color;
    halfOpacityBlend(this, color);
    const engine::Size size = getContentSize();
    const float r = m_fRadius;
    const float w = size.width, h = size.height;
    qkDrawColor4F(color.r, color.g, color.b, color.a);
    // Quarter discs in the corners, a cross of two rectangles between.
    qkDrawCircle(engine::Point(r, r), r, 180, 0.25f, 20, false, true);
    qkDrawCircle(engine::Point(w - r, r), r, 270, 0.25f, 20, false, true);
    qkDrawCircle(engine::Point(w - r, h - r), r, 0, 0.25f, 20, false, true);
    qkDrawCircle(engine::Point(r, h - r), r, 90, 0.25f, 20, false, true);
    // The three rectangles and the corner discs meet without overlapping; at half opacity an
    // overlap would show as a darker patch.
    fillRect(r, 0, w - r, h);
    fillRect(0, r, r, h - r);
    fillRect(w - r, r, w, h - r);
}

// ---- zoom scroll view ----

qkZoomScrollView::qkZoomScrollView()
    : m_pProgressBar(nullptr),
      m_pZoomTool(nullptr),
      m_pZoomDelegate(nullptr),
      m_eDirection(kZoomScrollViewDirectionBoth),
      m_bDragging(false),
      m_pContainer(nullptr),
      m_bTouchMoved(false),
      m_bBounceable(false),
      m_bClipsToBounds(false),
      m_fTouchLength(0),
      m_pDownTouches(nullptr),
      m_fMinScale(1),
      m_fMaxScale(1),
      m_bScissorRestore(false),
      m_bLayerTouch(false),
      m_pLayerTouch(nullptr) {}

qkZoomScrollView::~qkZoomScrollView() {
    // Only the touch array and the held touch are owned references; the container and the
    // indicators belong to the view as children.
    if (m_pDownTouches) m_pDownTouches->release();
    if (m_pLayerTouch) m_pLayerTouch->release();
}

qkZoomScrollView* qkZoomScrollView::create() {
    auto* view = new qkZoomScrollView();
    return engine::autoreleasedIf(view, view->init());
}

qkZoomScrollView* qkZoomScrollView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new qkZoomScrollView();
    return engine::autoreleasedIf(view, view->initWithViewSize(viewSize, container));
}

bool qkZoomScrollView::init() { return initWithViewSize(engine::Size(200, 200), nullptr); }

bool qkZoomScrollView::initWithViewSize(const engine::Size& viewSize, engine::Node* container) {
    if (!qkTouchLayer::init()) return false;
    if (!container) container = engine::Layer::create();
    container->ignoreAnchorPointForPosition(false);
    // With the anchor in the corner the container's position is the scroll offset, which all the
    // limit calculations rely on.
    container->setAnchorPoint(engine::Point(0, 0));
    m_pContainer = container;
    // Must exist before touches are enabled, because ccTouchBegan uses it without a check.
    if (!m_pDownTouches) m_pDownTouches = new engine::Array();
    setViewSize(viewSize);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    m_pZoomDelegate = nullptr;
    m_bBounceable = true;
    m_bClipsToBounds = true;
    m_eDirection = kZoomScrollViewDirectionBoth;
    m_pContainer->setPosition(engine::Point(0, 0));
    // Equal limits hold the scale at 1 until a wider range is set.
    m_fMinScale = m_fMaxScale = 1.0f;
    qkTouchLayer::addChild(m_pContainer, m_pContainer->getZOrder(), m_pContainer->getTag());
    updateInset();
    return true;
}

void qkZoomScrollView::setContainer(engine::Node* container) {
    if (!container || container == m_pContainer) return;
    // Keeps the new container alive through the removal below, until the view holds it as a child.
    container->retain();
    removeAllChildrenWithCleanup(true);
    // The indicators were children too and went with the rest. They are not rebuilt here, so
    // useProgressBar and useZoomTool have to be called again if they are wanted.
    m_pProgressBar = nullptr;
    m_pZoomTool = nullptr;
    m_pContainer = container;
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(engine::Point(0, 0));
    qkTouchLayer::addChild(container, container->getZOrder(), container->getTag());
    container->release();
    // The size is unchanged, but the insets must be worked out for the new container.
    setViewSize(m_viewSize);
}

void qkZoomScrollView::setViewSize(const engine::Size& size) {
    m_viewSize = size;
    // Calls the base class because this class's setContentSize would resize the container instead
    // of the view.
    qkTouchLayer::setContentSize(size);
    if (m_pProgressBar) m_pProgressBar->setViewSize(size);
    updateInset();
}

void qkZoomScrollView::setDirection(qkZoomScrollViewDirection direction) {
    m_eDirection = direction;
    if (m_pProgressBar) m_pProgressBar->setDirection(direction);
}

// Reports the container's unscaled size, not that of the view; use m_viewSize for the visible
// area.
const engine::Size& qkZoomScrollView::getContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : m_obContentSize;
}

void qkZoomScrollView::setContentSize(const engine::Size& size) {
    if (!m_pContainer) return;
    m_pContainer->setContentSize(size);
    updateInset();
    updateIndicatorLengths();
}

// Children end up in the container and so scroll and zoom with it. Their anchor is forced to the
// corner, whatever it was before.
void qkZoomScrollView::addChild(engine::Node* child, int zOrder, int tag) {
    if (!child) return;
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(engine::Point(0, 0));
    if (m_pContainer && child != m_pContainer)
        m_pContainer->addChild(child, zOrder, tag);
    else
        qkTouchLayer::addChild(child, zOrder, tag);
}

// ---- offsets ----

engine::Point qkZoomScrollView::getContentOffset() const {
    // Moving on to content further right or up makes the offset more negative.
    return m_pContainer ? m_pContainer->getPosition() : engine::Point();
}

// The offset at which the far edges of content and view meet. A view of 200 over content of 500
// gives -300 at scale 1; at scale 0.2 the content measures 100 and the result is +100.
engine::Point qkZoomScrollView::minContainerOffset() const {
    if (!m_pContainer) return engine::Point();
    const engine::Size c = m_pContainer->getContentSize();
    return engine::Point(m_viewSize.width - c.width * m_pContainer->getScaleX(),
                         m_viewSize.height - c.height * m_pContainer->getScaleY());
}

// Stores the limits widened by a share of the view size, for use while a scroll runs out. They are
// cached, so this must run after each change of view size, content size or scale.
void qkZoomScrollView::updateInset() {
    if (!m_pContainer) return;
    const engine::Point bounce(m_viewSize.width * kScrollBounceRatio, m_viewSize.height * kScrollBounceRatio);
    m_maxInset = maxContainerOffset() + bounce;
    m_minInset = minContainerOffset() - bounce;
}

// Without animation the container moves at once, and the delegate and the bars are told. A
// bounceable view takes the offset as given; deaccelerateScrolling and relocateContainer bring it
// back within limits later.
void qkZoomScrollView::setContentOffset(const engine::Point& offset, bool animated) {
    if (!m_pContainer) return;
    if (animated) {
        setContentOffsetInDuration(offset, kScrollAnimationSeconds);
        return;
    }
    engine::Point p = offset;
    if (!m_bBounceable) {
        const engine::Point lo = minContainerOffset(), hi = maxContainerOffset();
        // When lo exceeds hi, as it can with small content, both bounds become hi and the content
        // is pinned there.
        p = engine::Point(clampTo(p.x, std::min(lo.x, hi.x), hi.x), clampTo(p.y, std::min(lo.y, hi.y), hi.y));
    }
    m_pContainer->setPosition(p);
    // Members are read after the delegate call, so the view has to outlive whatever the delegate
    // does.
    qkKeepAlive keep(this);
    if (m_pZoomDelegate) m_pZoomDelegate->scrollViewDidScroll(this);
    setProgressBarPosition(p);
}

// The offset is not clamped on this path; relocateContainer passes one that already is.
void qkZoomScrollView::setContentOffsetInDuration(const engine::Point& offset, float seconds) {
    if (!m_pContainer) return;
    // The stopped sequence never reaches its final callback, so the delegate gets no end report
    // for the replaced scroll.
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    engine::Action* move = engine::Sequence::create(
        engine::MoveTo::create(seconds, offset),
        engine::CallFuncN::create(this, ENGINE_CALLFUNCN_SELECTOR(qkZoomScrollView::stoppedAnimatedScroll)), nullptr);
    move->setTag(kAnimatedScrollTag);
    m_pContainer->runAction(move);
    // The action moves the container directly and bypasses setContentOffset, so the scheduled
    // method has to report the movement to delegate and bars.
    schedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::performedAnimatedScroll));
    showIndicators();
}

void qkZoomScrollView::performedAnimatedScroll(float) {
    // A drag reports its own offsets through setContentOffset, so the reports made for the
    // animation end here.
    if (m_bDragging) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::performedAnimatedScroll));
        return;
    }
    qkKeepAlive keep(this);
    if (m_pZoomDelegate) m_pZoomDelegate->scrollViewDidScroll(this);
    setProgressBarPosition(getContentOffset());
}

void qkZoomScrollView::stoppedAnimatedScroll(engine::Node*) {
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::performedAnimatedScroll));
    qkKeepAlive keep(this);
    // Reports the final position, which the scheduled calls may not have seen.
    if (m_pZoomDelegate) m_pZoomDelegate->scrollViewDidScroll(this);
    setProgressBarPosition(getContentOffset());
    hideIndicators();
}

// Brings the container back within the strict limits, without the bounce margin, on the axes that
// the direction lets scroll.
void qkZoomScrollView::relocateContainer(bool animated) {
    if (!m_pContainer) return;
    const engine::Point old = m_pContainer->getPosition();
    const engine::Point lo = minContainerOffset(), hi = maxContainerOffset();
    engine::Point p = old;
    // Content smaller than the view stays at the maximum offset.
    if (m_eDirection != kZoomScrollViewDirectionVertical) p.x = clampTo(p.x, std::min(lo.x, hi.x), hi.x);
    if (m_eDirection != kZoomScrollViewDirectionHorizontal) p.y = clampTo(p.y, std::min(lo.y, hi.y), hi.y);
    // With nothing to correct, neither a delegate call nor an animation is started.
    if (p.x != old.x || p.y != old.y) setContentOffset(p, animated);
}

// ---- zoom ----

float qkZoomScrollView::getZoomScale() const { return m_pContainer ? m_pContainer->getScaleX() : 1.0f; }

// Scales the container about a fixed point: the middle of the fingers in a pinch, otherwise the
// middle of the view.
void qkZoomScrollView::setZoomScale(float scale) {
    if (!m_pContainer || scale == m_pContainer->getScaleX()) return;
    const bool pinching = getTrackedTouchCount() == 2 && !m_bDragging;
    const engine::Point centreInView =
        pinching ? m_touchPoint : engine::Point(m_viewSize.width / 2, m_viewSize.height / 2);
    const engine::Point world = convertToWorldSpace(centreInView);
    // The content point under the centre must be noted before the scale changes; afterwards it is
    // the only link to the old picture.
    const engine::Point inContainer = m_pContainer->convertToNodeSpace(world);
    // Should the maximum be below the minimum, the minimum wins.
    const float clamped = clampTo(scale, m_fMinScale, std::max(m_fMinScale, m_fMaxScale));
    // A pinch held against a limit ends here, so the delegate is not called for a scale that stays
    // the same.
    if (clamped == m_pContainer->getScaleX()) return;
    m_pContainer->setScale(clamped);
    const engine::Point moved = m_pContainer->convertToWorldSpace(inContainer);
    // The same content point stays under the centre.
    const engine::Point shift = convertToNodeSpace(world) - convertToNodeSpace(moved);
    updateInset();
    // This reports a scroll as well, so the delegate hears scrollViewDidScroll before
    // scrollViewDidZoom. In a view that does not bounce the clamp can override the shift.
    setContentOffset(m_pContainer->getPosition() + shift);
    qkKeepAlive keep(this);
    if (m_pZoomDelegate) m_pZoomDelegate->scrollViewDidZoom(this);
    updateIndicatorLengths();
    if (m_pZoomTool) m_pZoomTool->setZoom(clamped);
}

void qkZoomScrollView::setZoomScale(float scale, bool animated) {
    if (animated)
        setZoomScaleInDuration(scale, kScrollAnimationSeconds);
    else
        setZoomScale(scale);
}

// A positive duration runs a tween whose steps arrive in updateTweenAction; zero or less applies
// the scale at once.
void qkZoomScrollView::setZoomScaleInDuration(float scale, float seconds) {
    if (seconds > 0) {
        if (getZoomScale() != scale)
            runAction(engine::ActionTween::create(seconds, "zoomScale", getZoomScale(), scale));
        return;
    }
    setZoomScale(scale);
}

void qkZoomScrollView::updateTweenAction(float value, const char* key) {
    // The key must match the one given to the tween. Each step passes through setZoomScale and is
    // clamped there.
    if (key && std::string(key) == "zoomScale") setZoomScale(value);
}

// ---- queries ----

bool qkZoomScrollView::isNodeVisible(engine::Node* node) {
    if (!node || !m_pContainer) return false;
    const engine::Point offset = getContentOffset();
    const float scale = getZoomScale();
    if (scale == 0) return false;
    // The view's window in container coordinates: offset -100, scale 2 and view width 200 give x =
    // 50 and width 100. The node's box is compared as it is, so it must be in the same
    // coordinates, as for a direct child of the container.
    const engine::Rect view(-offset.x / scale, -offset.y / scale, m_viewSize.width / scale, m_viewSize.height / scale);
    return view.intersectsRect(node->boundingBox());
}

// The view's rectangle in world space, used for touch tests and clipping. Scales are multiplied up
// the parent chain; rotation is not taken into account.
engine::Rect qkZoomScrollView::getViewRect() {
    const engine::Point screen = convertToWorldSpace(engine::Point(0, 0));
    float scaleX = getScaleX(), scaleY = getScaleY();
    for (engine::Node* p = m_pParent; p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    engine::Rect r(screen.x, screen.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
    // A mirrored axis yields a negative width. Moving the origin to the other edge makes it
    // positive: x = 300 with width -200 becomes x = 100 with width 200.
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

bool qkZoomScrollView::isDecelerating() const {
    // The schedule itself is the state, so there is no flag that must be kept in step with it.
    return isScheduled(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::deaccelerateScrolling));
}

// ---- indicators ----

void qkZoomScrollView::updateIndicatorLengths() {
    if (!m_pProgressBar || !m_pContainer) return;
    const engine::Size c = m_pContainer->getContentSize();
    // The bar is to the view as the view is to the scaled content: a view of 200 over 800 gives a
    // bar of 200 * 200 / 800 = 50.
    const float w = c.width * m_pContainer->getScaleX(), h = c.height * m_pContainer->getScaleY();
    // Content that fits the view shows a full-length bar.
    m_pProgressBar->setHorizontalLength(w > m_viewSize.width ? m_viewSize.width * m_viewSize.width / w
                                                             : m_viewSize.width);
    m_pProgressBar->setVerticalLength(h > m_viewSize.height ? m_viewSize.height * m_viewSize.height / h
                                                            : m_viewSize.height);
}

void qkZoomScrollView::setProgressBarPosition(const engine::Point& offset) {
    if (!m_pProgressBar || !m_pContainer) return;
    const engine::Size c = m_pContainer->getContentSize();
    const float roomX = c.width * m_pContainer->getScaleX() - m_viewSize.width;
    const float roomY = c.height * m_pContainer->getScaleY() - m_viewSize.height;
    // Offset -150 with content 500 in a view of 200 gives 150 / 300 = 0.5. Without room to scroll
    // the position is 0, which also avoids a division by zero.
    m_pProgressBar->setHorizontalPosition(roomX > 0 ? -offset.x / roomX : 0);
    m_pProgressBar->setVerticalPosition(roomY > 0 ? -offset.y / roomY : 0);
}

void qkZoomScrollView::useProgressBar(bool use) {
    if (!use) {
        if (m_pProgressBar) m_pProgressBar->removeFromParentAndCleanup(true);
        m_pProgressBar = nullptr;
        return;
    }
    // Repeated calls keep the existing bar.
    if (m_pProgressBar) return;
    m_pProgressBar = qkProgressBar::create();
    if (!m_pProgressBar) return;
    m_pProgressBar->setViewSize(m_viewSize);
    m_pProgressBar->setDirection(m_eDirection);
    updateIndicatorLengths();
    setProgressBarPosition(getContentOffset());
    // Starts invisible; showIndicators brings it up with the first movement.
    m_pProgressBar->setOpacity(0);
    // Goes to the base class because this class's addChild would put the bar into the container,
    // where it would scroll and zoom away.
    qkTouchLayer::addChild(m_pProgressBar, kIndicatorZ, m_pProgressBar->getTag());
}

void qkZoomScrollView::setProgressBarVisible(bool visible) {
    if (m_pProgressBar) m_pProgressBar->setVisible(visible);
}

void qkZoomScrollView::useZoomTool(bool use) {
    if (!use) {
        if (m_pZoomTool) m_pZoomTool->removeFromParentAndCleanup(true);
        m_pZoomTool = nullptr;
        return;
    }
    if (m_pZoomTool) return;
    m_pZoomTool = qkZoomTool::create();
    if (!m_pZoomTool) return;
    m_pZoomTool->setAnchorPoint(engine::Point(0, 0));
    // Places the tool 60 points from the left and top edges: in a view 480 high a tool of 100 sits
    // at y = 320. This is worked out once, so a later change of view size does not move it.
    m_pZoomTool->setPosition(engine::Point(60, m_viewSize.height - m_pZoomTool->getContentSize().height - 60));
    m_pZoomTool->setZoom(getZoomScale());
    m_pZoomTool->setOpacity(0);
    qkTouchLayer::addChild(m_pZoomTool, kIndicatorZ, m_pZoomTool->getTag());
}

void qkZoomScrollView::setZoomToolVisible(bool visible) {
    if (m_pZoomTool) m_pZoomTool->setVisible(visible);
}

void qkZoomScrollView::setZoomToolPosition(const engine::Point& point) {
    if (m_pZoomTool) m_pZoomTool->setPosition(point);
}

void qkZoomScrollView::showIndicators() {
    for (engine::NodeRGBA* node :
         {static_cast<engine::NodeRGBA*>(m_pProgressBar), static_cast<engine::NodeRGBA*>(m_pZoomTool)}) {
        if (!node) continue;
        // A fade still waiting or running would otherwise dim the indicators while they are in
        // use.
        node->stopAllActions();
        node->setOpacity(255);
    }
}

void qkZoomScrollView::hideIndicators() {
    for (engine::NodeRGBA* node :
         {static_cast<engine::NodeRGBA*>(m_pProgressBar), static_cast<engine::NodeRGBA*>(m_pZoomTool)}) {
        // A running action is taken to be an earlier fade, so repeated calls neither restart nor
        // stack it.
        if (!node || node->numberOfRunningActions() > 0 || node->getOpacity() == 0) continue;
        node->runAction(engine::Sequence::create(engine::DelayTime::create(kIndicatorHideDelay),
                                                 engine::FadeOut::create(kIndicatorFadeSeconds), nullptr));
    }
}

// ---- pause ----

void qkZoomScrollView::pause(engine::Object*) {
    // Reaches the container and its direct children; nodes further down are not touched.
    if (!m_pContainer) return;
    m_pContainer->pauseSchedulerAndActions();
    if (engine::Array* children = m_pContainer->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            static_cast<engine::Node*>(children->objectAtIndex(i))->pauseSchedulerAndActions();
}

void qkZoomScrollView::resume(engine::Object*) {
    if (!m_pContainer) return;
    if (engine::Array* children = m_pContainer->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            static_cast<engine::Node*>(children->objectAtIndex(i))->resumeSchedulerAndActions();
    m_pContainer->resumeSchedulerAndActions();
}

// ---- touches ----

float qkZoomScrollView::pointsToInches(float points) const {
    // Points times the view scale are pixels, and pixels divided by the DPI are inches: 80 points
    // at scale 2 and 160 DPI make 1 inch. The drag threshold is thus the same finger travel on
    // every screen.
    return points * engine::Director::getInstance()->getOpenGLView()->getScaleX() /
           float(engine::Application::getDPI());
}

bool qkZoomScrollView::tracks(engine::Touch* touch) const {
    return m_pDownTouches && m_pDownTouches->containsObject(touch);
}

// Ends tracking without telling the base class about the held touch. It copes with a missing touch
// array.
void qkZoomScrollView::forgetTouches() {
    m_bDragging = m_bTouchMoved = false;
    m_fTouchLength = 0;
    if (m_pDownTouches) m_pDownTouches->removeAllObjects();
    m_bLayerTouch = false;
    engine::assignRetained(m_pLayerTouch, nullptr);
}

void qkZoomScrollView::setTouchEnabled(bool enabled) {
    qkTouchLayer::setTouchEnabled(enabled);
    // Fingers still down would otherwise stay in the list and count towards the limit of two when
    // touches are enabled again.
    if (!enabled) {
        forgetTouches();
        clearTouches();
    }
}

void qkZoomScrollView::onExit() {
    forgetTouches();
    // A scroll that was running out must not go on once the view has left the stage.
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::deaccelerateScrolling));
    qkTouchLayer::onExit();
}

bool qkZoomScrollView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Two fingers at most: a third would turn the pinch into nonsense.
    if (!isVisible() || !m_pContainer || getTrackedTouchCount() >= 2 || m_bTouchMoved) return false;
    // Only touches that start inside the view are tracked; later ones may leave it.
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    m_pDownTouches->addObject(touch);
    if (m_pDownTouches->count() == 1) {
        m_touchPoint = convertTouchToNodeSpace(touch);
        // Also stops a scroll that is still running out, at its next tick in
        // deaccelerateScrolling.
        m_bDragging = true;
        m_bTouchMoved = false;
        // Clears the speed of the previous drag, so that a new touch starts from rest.
        m_scrollDistance = engine::Point();
        m_fTouchLength = 0;
        // The base class is offered the first finger only. If it accepts, the touch is kept so
        // that later phases can be matched to it.
        m_bLayerTouch = qkTouchLayer::ccTouchBegan(touch, event);
        engine::assignRetained(m_pLayerTouch, m_bLayerTouch ? touch : nullptr);
    } else {
        auto* first = static_cast<engine::Touch*>(m_pDownTouches->objectAtIndex(0));
        const engine::Point a = convertTouchToNodeSpace(first), b = convertTouchToNodeSpace(touch);
        // Set once when the second finger lands; setZoomScale keeps this point fixed for the whole
        // pinch.
        m_touchPoint = engine::Point((a.x + b.x) / 2, (a.y + b.y) / 2);
        m_fTouchLength =
            distance(m_pContainer->convertTouchToNodeSpace(first), m_pContainer->convertTouchToNodeSpace(touch));
        // Switches from dragging to pinching. It stays off when one finger lifts, so the remaining
        // finger does not scroll until all have lifted and a new touch begins.
        m_bDragging = false;
    }
    return true;
}

void qkZoomScrollView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!isVisible() || !tracks(touch)) return;
    qkKeepAlive keep(this);
    const unsigned count = m_pDownTouches->count();
    if (count == 1 && m_bDragging) {
        const engine::Point now = convertTouchToNodeSpace(touch);
        engine::Point move = now - m_touchPoint;
        float length = move.getLength();
        // Only travel along the permitted axis counts towards the threshold, so a sideways swipe
        // does not start a vertical drag.
        if (m_eDirection == kZoomScrollViewDirectionVertical) length = move.y;
        if (m_eDirection == kZoomScrollViewDirectionHorizontal) length = move.x;
        const bool passed = m_bTouchMoved || std::fabs(pointsToInches(length)) >= kScrollStartInches;
        if (passed) {
            if (!m_bTouchMoved) move = engine::Point();  // crossing the threshold only starts the drag
            // Updated even when the finger is outside the view, so the content does not jump when
            // it comes back in.
            m_touchPoint = now;
            m_bTouchMoved = true;
            if (m_eDirection == kZoomScrollViewDirectionVertical) move.x = 0;
            if (m_eDirection == kZoomScrollViewDirectionHorizontal) move.y = 0;
            if (getViewRect().containsPoint(touch->getLocation())) {
                setContentOffset(getContentOffset() + move);
                // The last step serves as the starting speed once the finger lifts.
                m_scrollDistance = move;
                showIndicators();
            }
        }
    } else if (count == 2 && !m_bDragging && m_fTouchLength > 0) {
        auto* a = static_cast<engine::Touch*>(m_pDownTouches->objectAtIndex(0));
        auto* b = static_cast<engine::Touch*>(m_pDownTouches->objectAtIndex(1));
        const float length =
            distance(m_pContainer->convertTouchToNodeSpace(a), m_pContainer->convertTouchToNodeSpace(b));
        // Both lengths are in container units, which shrink as the scale grows. Fingers going from
        // 100 to 150 apart at scale 1 give 1.5; measured at the new scale they are 100 apart
        // again, so holding still changes nothing.
        setZoomScale(getZoomScale() * length / m_fTouchLength);
        showIndicators();
    }
    // Checked after the delegate has had its turn, since disabling touches there drops the held
    // touch.
    if (m_bLayerTouch && touch == m_pLayerTouch) qkTouchLayer::ccTouchMoved(touch, event);
}

void qkZoomScrollView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!tracks(touch)) return;
    qkKeepAlive keep(this);
    // Taken before the touch is removed, because the branches below depend on how many fingers
    // were down.
    const unsigned count = m_pDownTouches->count();
    // A finger that lifts after dragging hands over to deaccelerateScrolling, which hides the
    // indicators later. A tap that never passed the threshold does neither.
    if (count == 1 && m_bTouchMoved)
        schedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::deaccelerateScrolling));
    else if (count == 2 && !m_bDragging)
        hideIndicators();
    m_pDownTouches->removeObject(touch);
    if (m_bLayerTouch && touch == m_pLayerTouch) {
        // Flag and pointer are cleared before the base class runs, so a callback that calls
        // forgetTouches cannot release the touch a second time. The local pointer carries the
        // reference until the release below.
        m_bLayerTouch = false;
        engine::Touch* held = m_pLayerTouch;
        m_pLayerTouch = nullptr;
        qkTouchLayer::ccTouchEnded(held, event);
        held->release();
    }
    if (m_pDownTouches->count() == 0) {
        m_bDragging = m_bTouchMoved = false;
        m_fTouchLength = 0;
    }
}

void qkZoomScrollView::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!tracks(touch)) return;
    m_pDownTouches->removeObject(touch);
    // While another finger is still tracked, the drag or pinch state stays and the base class is
    // not told.
    if (m_pDownTouches->count() > 0) return;
    m_bDragging = m_bTouchMoved = false;
    m_fTouchLength = 0;
    if (m_bLayerTouch) {
        m_bLayerTouch = false;
        // The held touch may differ from the last one cancelled, so the stored pointer is passed
        // on rather than the argument.
        engine::Touch* held = m_pLayerTouch;
        m_pLayerTouch = nullptr;
        if (held) {
            qkTouchLayer::ccTouchCancelled(held, event);
            held->release();
        }
    }
}

// Runs on each tick after a drag: moves by the remaining speed, clamps, slows down, and stops once
// both axes are done.
void qkZoomScrollView::deaccelerateScrolling(float) {
    if (m_bDragging) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::deaccelerateScrolling));
        hideIndicators();
        return;
    }
    qkKeepAlive keep(this);
    // A bounceable view may run into the widened margin; otherwise the strict limits apply.
    const engine::Point lo = m_bBounceable ? m_minInset : minContainerOffset();
    const engine::Point hi = m_bBounceable ? m_maxInset : maxContainerOffset();
    const engine::Point moved = getContentOffset() + m_scrollDistance;
    const engine::Point p(clampTo(moved.x, std::min(lo.x, hi.x), hi.x), clampTo(moved.y, std::min(lo.y, hi.y), hi.y));
    // The part cut off by the clamp is taken out of the speed first: at -30 with only -10
    // possible, -10 remains before slowing down.
    m_scrollDistance = (m_scrollDistance - (moved - p)) * kScrollDeceleration;
    setContentOffset(p);
    const bool scrollsX = m_eDirection != kZoomScrollViewDirectionVertical;
    const bool scrollsY = m_eDirection != kZoomScrollViewDirectionHorizontal;
    // An axis is done when it is slow or has reached a limit. The limit test is left out for an
    // axis that does not scroll, whose speed is 0 anyway.
    const bool doneX = std::fabs(m_scrollDistance.x) <= kScrollStopDistance ||
                       (scrollsX && (p.x <= std::min(lo.x, hi.x) || p.x >= hi.x));
    const bool doneY = std::fabs(m_scrollDistance.y) <= kScrollStopDistance ||
                       (scrollsY && (p.y <= std::min(lo.y, hi.y) || p.y >= hi.y));
    if (doneX && doneY) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkZoomScrollView::deaccelerateScrolling));
        hideIndicators();
        // Brings content back from the bounce margin. If there is something to correct, the
        // animation shows the indicators again and stoppedAnimatedScroll hides them at its end.
        relocateContainer(true);
    }
}

// ---- events ----

bool qkZoomScrollView::touchSingleClick(engine::Touch* touch) {
    qkKeepAlive keep(this);
    // Without a delegate the answer is false, and the same holds for the other events below.
    return m_pZoomDelegate && m_pZoomDelegate->scrollViewSingleClick(this, touch);
}

bool qkZoomScrollView::touchDoubleClick(engine::Touch* touch) {
    qkKeepAlive keep(this);
    return m_pZoomDelegate && m_pZoomDelegate->scrollViewDoubleClick(this, touch);
}

bool qkZoomScrollView::touchLongPress(engine::Touch* touch) {
    qkKeepAlive keep(this);
    return m_pZoomDelegate && m_pZoomDelegate->scrollViewLongPress(this, touch);
}

bool qkZoomScrollView::touchGeometric(engine::Touch* touch, const std::string& name) {
    qkKeepAlive keep(this);
    return m_pZoomDelegate && m_pZoomDelegate->scrollViewGesture(this, touch, name);
}

// ---- clipping ----

void qkZoomScrollView::visit() {
    if (!isVisible()) return;
    if (!m_bClipsToBounds || !engine::hasCurrentGLContext()) {
        qkTouchLayer::visit();
        return;
    }
    engine::Rect box = getViewRect();
    m_bScissorRestore = engine::isScissorEnabled();
    if (m_bScissorRestore) {
        m_parentScissor = engine::getScissorRect();
        // Clipping to the overlap keeps a view nested in another clipped view from drawing outside
        // the outer one: 50 to 250 within 100 to 200 leaves 100 to 200.
        const float x0 = std::max(box.getMinX(), m_parentScissor.getMinX());
        const float y0 = std::max(box.getMinY(), m_parentScissor.getMinY());
        const float x1 = std::min(box.getMaxX(), m_parentScissor.getMaxX());
        const float y1 = std::min(box.getMaxY(), m_parentScissor.getMaxY());
        // Boxes that do not overlap would give a negative size; it becomes 0 and nothing is drawn.
        box = engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    engine::setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    qkTouchLayer::visit();
    // The enclosing area must be put back, or nodes drawn after this view would be cut to its box.
    if (m_bScissorRestore)
        engine::setScissorInPoints(m_parentScissor.origin.x, m_parentScissor.origin.y, m_parentScissor.size.width,
                                   m_parentScissor.size.height);
    else
        engine::disableScissor();
}

// ---- scroll view ----

qkScrollView::qkScrollView()
    : m_nTouchIndex(-1), m_pInnerLayers(nullptr), m_bScrollFirst(true), m_bLayersChanged(false) {}

qkScrollView::~qkScrollView() {
    if (m_pInnerLayers) m_pInnerLayers->release();
}

qkScrollView* qkScrollView::create() {
    auto* view = new qkScrollView();
    return engine::autoreleasedIf(view, view->init());
}

qkScrollView* qkScrollView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new qkScrollView();
    return engine::autoreleasedIf(view, view->initWithViewSize(viewSize, container));
}

bool qkScrollView::initWithViewSize(const engine::Size& viewSize, engine::Node* container) {
    // The touch methods use this list without a check, so it is made before the base class enables
    // touches.
    if (!m_pInnerLayers) m_pInnerLayers = new engine::Array(8);
    if (!qkZoomScrollView::initWithViewSize(viewSize, container)) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kScrollViewTouchPriority);
    setTouchEnabled(true);
    return true;
}

// Rebuilds the list of inner layers. Layers added afterwards keep their own touch handling until
// this is called again.
void qkScrollView::updateTouchDelegate(bool byTouchPriority) {
    // The search below takes only layers with touches enabled, so those collected earlier are
    // switched back on first or they would be lost.
    for (unsigned i = 0; i < m_pInnerLayers->count(); ++i)
        static_cast<engine::Layer*>(m_pInnerLayers->objectAtIndex(i))->setTouchEnabled(true);
    m_pInnerLayers->removeAllObjects();
    // The stored index refers to the old list.
    releaseInnerTouch();
    updateTouchDelegate(this, byTouchPriority);
    // Tells a touch phase that is still running, and those after it, that the list was replaced.
    m_bLayersChanged = true;
}

void qkScrollView::updateTouchDelegate(engine::Node* node, bool byTouchPriority) {
    if (!node || !node->getChildren()) return;
    engine::Array* children = node->getChildren();
    for (unsigned i = 0; i < children->count(); ++i) {
        auto* layer = dynamic_cast<engine::Layer*>(static_cast<engine::Node*>(children->objectAtIndex(i)));
        // Nodes that are not layers are skipped together with everything beneath them.
        if (!layer) continue;
        if (layer->isTouchEnabled()) {
            // The view delivers this layer's touches from now on.
            layer->setTouchEnabled(false);
            const int key = byTouchPriority ? layer->getTouchPriority() : layer->getZOrder();
            unsigned at = m_pInnerLayers->count();
            for (unsigned j = 0; j < m_pInnerLayers->count(); ++j) {
                auto* other = static_cast<engine::Layer*>(m_pInnerLayers->objectAtIndex(j));
                // Keeps the list in ascending order, with equal keys in the order they were found:
                // a new 2 in 1, 2, 3 goes between 2 and 3. Layers with smaller keys are offered
                // touches first.
                if ((byTouchPriority ? other->getTouchPriority() : other->getZOrder()) > key) {
                    at = j;
                    break;
                }
            }
            m_pInnerLayers->insertObject(layer, at);
        }
        // Layers inside this one are collected as well, whether or not it took touches itself.
        updateTouchDelegate(layer, byTouchPriority);
    }
}

engine::Layer* qkScrollView::holdingLayer() const {
    // Covers both the case that no layer holds the touch and an index beyond the end of a
    // shortened list.
    if (m_nTouchIndex < 0 || unsigned(m_nTouchIndex) >= m_pInnerLayers->count()) return nullptr;
    auto* layer = static_cast<engine::Layer*>(m_pInnerLayers->objectAtIndex(unsigned(m_nTouchIndex)));
    // A layer that left the stage gets no further phases.
    return layer->isRunning() ? layer : nullptr;
}

void qkScrollView::releaseInnerTouch() { m_nTouchIndex = -1; }

bool qkScrollView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    m_bLayersChanged = false;
    qkKeepAlive keep(this);
    const bool accepted = qkZoomScrollView::ccTouchBegan(touch, event);
    // Layers are offered only the first finger; a second one belongs to the pinch.
    if (accepted && getTrackedTouchCount() == 1 && m_nTouchIndex < 0 &&
        getViewRect().containsPoint(touch->getLocation())) {
        for (unsigned i = 0; i < m_pInnerLayers->count(); ++i) {
            auto* layer = static_cast<engine::Layer*>(m_pInnerLayers->objectAtIndex(i));
            if (!layer->isRunning()) continue;
            qkKeepAlive keepLayer(layer);
            // The first layer to accept gets the later phases. The result of this method is the
            // view's own answer, whichever layer accepts.
            if (layer->ccTouchBegan(touch, event)) {
                m_nTouchIndex = int(i);
                break;
            }
            if (m_bLayersChanged) break;  // the list changed under the loop
        }
    }
    return accepted;
}

void qkScrollView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    if (m_bScrollFirst) qkZoomScrollView::ccTouchMoved(touch, event);
    // Read after the view has moved, because its delegate may have rebuilt the list in the
    // meantime.
    engine::Layer* layer = m_bLayersChanged ? nullptr : holdingLayer();
    if (!layer) {
        // Without a holding layer the view scrolls in either mode.
        if (!m_bScrollFirst) qkZoomScrollView::ccTouchMoved(touch, event);
        return;
    }
    // With m_bScrollFirst both view and layer get the move; without it a single finger goes to the
    // layer alone and the view does not scroll. A second finger always goes to the view, which
    // zooms.
    if (getTrackedTouchCount() == 1) {
        qkKeepAlive keepLayer(layer);
        layer->ccTouchMoved(touch, event);
    } else if (!m_bScrollFirst) {
        qkZoomScrollView::ccTouchMoved(touch, event);
    }
}

void qkScrollView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    qkZoomScrollView::ccTouchEnded(touch, event);
    // The layer hears of the end only when the last finger lifts, and it is given that touch.
    if (getTrackedTouchCount() != 0) return;
    // Must be looked up before releaseInnerTouch clears the index.
    engine::Layer* layer = m_bLayersChanged ? nullptr : holdingLayer();
    releaseInnerTouch();
    // Reset before the layer is called, so that a rebuild made inside its callback leaves its own
    // mark.
    m_bLayersChanged = false;
    if (layer) {
        qkKeepAlive keepLayer(layer);
        layer->ccTouchEnded(touch, event);
    }
}

void qkScrollView::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    qkZoomScrollView::ccTouchCancelled(touch, event);
    if (getTrackedTouchCount() != 0) return;
    engine::Layer* layer = m_bLayersChanged ? nullptr : holdingLayer();
    // As with an ended touch, the hold is dropped before the layer is told, so the layer can no
    // longer be found through the index during its callback.
    releaseInnerTouch();
    m_bLayersChanged = false;
    if (layer) {
        qkKeepAlive keepLayer(layer);
        layer->ccTouchCancelled(touch, event);
    }
}

}  // namespace qk
