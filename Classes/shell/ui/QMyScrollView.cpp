/*
 * Adds click detection and layout by a fixed pitch to the engine's scroll view. ccTouchBegan
 * records the start point and assumes a click, ccTouchMoved withdraws it once the finger has
 * strayed, and IsWantClick reports the result. The layout methods share m_nSpace, so SetSpace
 * comes first, then the content size, then NodePositionMove, which measures vertical slots down
 * from the content height.
 */
#include "shell/ui/QMyScrollView.h"

#include <cmath>

#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

QMyScrollView* QMyScrollView::create(const engine::Size& viewSize, engine::Node* container) {
    auto* view = new QMyScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

void QMyScrollView::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), m_bSwallow);
}

bool QMyScrollView::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // With dragging off, a swallowing view still claims the touch although it will not scroll; one
    // that does not swallow declines it.
    if (!m_bTouchMoveEnabled) return m_bSwallow;
    m_ptStart = convertTouchToNodeSpace(touch);
    // Only the height is checked: in a view 300 high a press at y 0 can be a click, one at y 300
    // cannot.
    m_bWantClick = !(m_ptStart.y < 0 || m_ptStart.y >= m_tViewSize.height);
    return engine::ScrollView::ccTouchBegan(touch, event);
}

void QMyScrollView::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!m_bTouchMoveEnabled) return;
    if (m_bWantClick) {
        const engine::Point now = convertTouchToNodeSpace(touch);
        // Exactly 5 units on either axis is still a click; once lost, the click does not come back
        // when the finger returns.
        if (std::fabs(now.x - m_ptStart.x) > 5 || std::fabs(now.y - m_ptStart.y) > 5) m_bWantClick = false;
    }
    engine::ScrollView::ccTouchMoved(touch, event);
}

void QMyScrollView::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!m_bTouchMoveEnabled) return;
    m_tTouchPoint = convertTouchToNodeSpace(touch);
    if (m_bBounceable) {
        engine::ScrollView::ccTouchEnded(touch, event);
        return;
    }
    // Without bounce the content stops where it was released.
    if (!m_pTouches->containsObject(touch)) return;
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) m_bDragging = m_bTouchMoved = false;
}

void QMyScrollView::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    m_bWantClick = false;
    // The finger goes too: a view that kept it would refuse later touches.
    engine::ScrollView::ccTouchCancelled(touch, event);
}

void QMyScrollView::ScrollToHead() {
    // The vertical head is the top edge: in a view 300 high, content of 1000 gives offset -700 and
    // content of 200 gives 100.
    if (m_eDirection == engine::ScrollViewDirection::Horizontal)
        setContentOffset(engine::Point(0, 0), false);
    else if (m_eDirection == engine::ScrollViewDirection::Vertical)
        setContentOffset(engine::Point(0, m_tViewSize.height - getContentSize().height), false);
}

void QMyScrollView::SetContentSizeByItemAmount(float count) {
    const engine::Size size = getContentSize();
    // The count may be fractional: 2.5 items at pitch 80 make 200. A horizontal content is widened
    // to fill the view, a vertical one keeps its length.
    const float length = static_cast<float>(m_nSpace) * count;
    if (m_eDirection == engine::ScrollViewDirection::Horizontal)
        setContentSize(engine::Size(length < m_tViewSize.width ? m_tViewSize.width : length, size.height));
    else if (m_eDirection == engine::ScrollViewDirection::Vertical)
        setContentSize(engine::Size(size.width, length));
}

namespace {

// Item positions: index and pitch come from data, so the product is taken in
// 64 bits (it always fits) before it becomes a coordinate.
float pitchOf(long long index, int space) { return static_cast<float>(index * static_cast<long long>(space)); }

// A coordinate truncated to whole units, clamped to +-2^62 so that it can
// still be negated (not a number: 0).
long long wholeUnits(double value) {
    constexpr double kLimit = 4611686018427387904.0;
    // Not a number is the one value unequal to itself. The limits below keep the final cast in
    // range, outside which it would be undefined.
    if (!(value == value)) return 0;
    if (value <= -kLimit) return -(1LL << 62);
    if (value >= kLimit) return 1LL << 62;
    return static_cast<long long>(value);
}

}  // namespace

// Vertical slots depend on the content height at the time of the call: with height 400 and pitch
// 80, index 2 goes to y 240. A later change of height does not move nodes already placed.
void QMyScrollView::NodePositionMove(engine::Node* node, int index) {
    if (!node) return;
    if (m_eDirection == engine::ScrollViewDirection::Horizontal)
        UIMgr::GetInstance()->NodePositionMove(node, engine::Point(pitchOf(index, m_nSpace), 0));
    else if (m_eDirection == engine::ScrollViewDirection::Vertical)
        UIMgr::GetInstance()->NodePositionMove(node,
                                               engine::Point(0, getContentSize().height - pitchOf(index, m_nSpace)));
}

// With pitch 100, view width 300 and offset -150, items 2 and 3 are fully shown and change
// nothing. Item 1 is cut at the left, so the offset becomes -100; item 4 ends at 500, so it
// becomes -200.
void QMyScrollView::MakeSureIndexVisable(int index) {
    if (m_nSpace <= 0) return;
    const engine::Point offset = getContentOffset();
    const long long scrolled = -wholeUnits(std::floor(offset.x));
    const long long first = scrolled / m_nSpace;
    if (first >= index) {
        setContentOffset(engine::Point(-pitchOf(index, m_nSpace), offset.y), false);
        return;
    }
    const long long last = wholeUnits((static_cast<double>(scrolled) + m_tViewSize.width) / m_nSpace - 1);
    if (index > last)
        setContentOffset(
            engine::Point(m_tViewSize.width - pitchOf(static_cast<long long>(index) + 1, m_nSpace), offset.y), false);
}

// Checks the vertical offset alone: in a view 300 high, content of 1000 allows -700 to 0 and
// content of 200 allows 0 to 100.
bool QMyScrollView::IsVaildView() {
    const float y = getContentOffset().y;
    const float bound = m_tViewSize.height - getContentSize().height;
    if (getContentSize().height > m_tViewSize.height) return y >= bound && y <= 0;
    return y >= 0 && y <= bound;
}

}  // namespace kelvo
