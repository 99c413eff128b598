/*
 * Runs a ticker: queued nodes cross the view one at a time from right to left, clipped to the
 * view's box. pushBack sorts items by priority, createTxtLable makes the first item's node the
 * container, moveFunc shifts it on each scheduled tick, and advance retires or requeues it when it
 * has left on the left side and shows the next. The queue holds one reference on each item's node,
 * while m_pContainer holds none of its own. Movement runs only between onEnter and onExit.
 */
#include "ui/qkAutoScrollView.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLContext.h"

using engine::Node;
using engine::Point;
using engine::Size;

namespace qk {

qkAutoScrollView::qkAutoScrollView()
    : m_bFirstEntry(true),
      m_fMoveRate(1.0f),
      m_bClipping(false),
      m_pContainer(nullptr),
      m_eDirection(2),
      m_nCurrentPriority(0) {}

qkAutoScrollView::~qkAutoScrollView() {
    for (AUTOSCROLLLABLE& item : m_queue)
        if (item.m_pNode) item.m_pNode->release();
}

qkAutoScrollView* qkAutoScrollView::create() {
    qkAutoScrollView* view = new qkAutoScrollView();
    return engine::autoreleasedIf(view, view->init());
}

qkAutoScrollView* qkAutoScrollView::create(const Size& size, Node* node) {
    qkAutoScrollView* view = create();
    if (view) view->pushBack(size, node, kTickerLoopOnce, 1);
    return view;
}

bool qkAutoScrollView::init() { return LayerRGBA::init(); }

// With the anchor at the lower left corner, the container's x is its left edge, which the end test
// in moveFunc relies on.
void qkAutoScrollView::adoptContainer(Node* node) {
    node->ignoreAnchorPointForPosition(false);
    node->setAnchorPoint(Point(0, 0));
    m_pContainer = node;
}

bool qkAutoScrollView::initWithViewSize(const Size& size, Node* container) {
    if (!init()) return false;
    Node* node = container ? container : engine::Layer::create();
    adoptContainer(node);
    node->setVisible(false);
    m_bClipping = true;
    setViewSize(size);
    m_eDirection = 2;
    node->setPosition(Point(0, 0));
    LayerRGBA::addChild(node, node->getZOrder(), node->getTag());
    return true;
}

void qkAutoScrollView::setContainer(Node* node) {
    if (!node) return;
    node->retain();  // it may be a child already
    removeAllChildrenWithCleanup(true);
    adoptContainer(node);
    LayerRGBA::addChild(node, node->getZOrder(), node->getTag());
    node->release();
    setViewSize(m_viewSize);
    m_bFirstEntry = true;
}

void qkAutoScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    setContentSize(size);
}

bool qkAutoScrollView::needScroll() const {
    return m_pContainer && m_pContainer->getContentSize().width > m_viewSize.width;
}

engine::Rect qkAutoScrollView::getViewRect() {
    const Point origin = convertToWorldSpace(Point(0, 0));
    float scaleX = getScaleX(), scaleY = getScaleY();
    for (Node* p = getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    engine::Rect r(origin.x, origin.y, m_viewSize.width * scaleX, m_viewSize.height * scaleY);
    // A mirrored view gives a negative size, which a scissor box cannot have: x 300 with width
    // -200 becomes x 100 with width 200.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

void qkAutoScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        LayerRGBA::addChild(child, zOrder, tag);  // refused with the node's assertion
        return;
    }
    child->ignoreAnchorPointForPosition(false);
    child->setAnchorPoint(Point(0, 0));
    // Children go into the container to scroll with it; the container itself goes to the view, as
    // it cannot be its own child.
    if (m_pContainer && child != m_pContainer)
        m_pContainer->addChild(child, zOrder, tag);
    else
        LayerRGBA::addChild(child, zOrder, tag);
}

void qkAutoScrollView::createTxtLable() {
    if (m_queue.empty()) return;
    if (m_pContainer && m_pContainer->getParent() == this) removeChild(m_pContainer, true);
    AUTOSCROLLLABLE& first = m_queue.front();
    if (!first.m_pNode) {
        // An item without a node shows an empty layer; the queue keeps it so
        // the advance finds it.
        engine::Layer* empty = engine::Layer::create();
        empty->retain();
        first.m_pNode = empty;
    }
    Node* node = first.m_pNode;
    adoptContainer(node);
    node->setPosition(Point(m_viewSize.width, 0));
    node->setVisible(false);
    setViewSize(first.m_size);
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    LayerRGBA::addChild(node, node->getZOrder(), node->getTag());
    m_bClipping = true;
    m_nCurrentPriority = first.m_nPriority;
}

void qkAutoScrollView::advance() {
    auto it = std::find_if(m_queue.begin(), m_queue.end(),
                           [this](const AUTOSCROLLLABLE& item) { return item.m_pNode == m_pContainer; });
    if (it != m_queue.end()) {
        if (it->m_eLoopType == kTickerLoopOnce) {
            Node* node = it->m_pNode;
            m_queue.erase(it);
            // The ticker still shows it until the next item replaces it.
            node->autorelease();
        } else if (it->m_eLoopType == kTickerLoopToEnd) {
            // Copied first, because erase destroys the element. The item stays behind those queued
            // now until the next pushBack sorts by priority again.
            const AUTOSCROLLLABLE item = *it;
            m_queue.erase(it);
            m_queue.push_back(item);
        }
    }
    // A container no longer queued: the first item shows.
    createTxtLable();
    // When a one-time item was the last, createTxtLable changes nothing and its node stays the
    // container as a child of the view.
    if (m_pContainer) m_pContainer->setVisible(true);
}

void qkAutoScrollView::pushBack(const Size& size, Node* node, loopType loop, Priority priority) {
    if (node) node->retain();
    const AUTOSCROLLLABLE entry{loop, priority, size, node};
    const bool hadContainer = m_pContainer != nullptr;
    // Read before advance, which may show another item and overwrite m_nCurrentPriority.
    const Priority shown = m_nCurrentPriority;
    if (!m_queue.empty()) advance();
    m_queue.push_back(entry);
    // Higher priorities come first and equal ones keep their order: priorities 1, 3, 1 become 3,
    // 1, 1.
    std::stable_sort(m_queue.begin(), m_queue.end(),
                     [](const AUTOSCROLLLABLE& a, const AUTOSCROLLLABLE& b) { return a.m_nPriority > b.m_nPriority; });
    // The new front is shown at once for the first item, for a priority above 0 while one of 0 is
    // shown, or for an urgent one otherwise.
    if (!hadContainer || (shown == 0 && priority > 0) || (shown != 0 && priority == kTickerPriorityUrgent)) {
        createTxtLable();
        if (m_pContainer) m_pContainer->setVisible(m_nCurrentPriority != 0);
    }
}

void qkAutoScrollView::moveFunc(float) {
    if (!m_pContainer || m_queue.empty()) return;
    // The step is per tick, not per second: at rate 1 a 200 wide node in a 300 wide view needs 500
    // ticks to go from 300 to -200.
    const float x = m_pContainer->getPositionX() - m_fMoveRate;
    if (x <= -m_pContainer->getContentSize().width)
        advance();
    else
        m_pContainer->setPositionX(x);
}

void qkAutoScrollView::onEnter() {
    LayerRGBA::onEnter();
    if (m_pContainer) {
        // Only the first entry places the container; a later one goes on from where it stopped.
        if (m_bFirstEntry) {
            m_pContainer->setPositionX(m_viewSize.width);
            m_bFirstEntry = false;
        }
        m_pContainer->setVisible(true);
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(qkAutoScrollView::moveFunc));
}

void qkAutoScrollView::onExit() {
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkAutoScrollView::moveFunc));
    LayerRGBA::onExit();
}

void qkAutoScrollView::visit() {
    if (!isVisible()) return;
    if (!m_bClipping || !engine::hasCurrentGLContext()) {
        LayerRGBA::visit();
        return;
    }
    engine::Rect box = getViewRect();
    const bool nested = engine::isScissorEnabled();
    const engine::Rect outer = nested ? engine::getScissorRect() : engine::Rect();
    if (nested) {
        // Only the overlap with the outer clip may be drawn: 100 to 300 within 0 to 200 leaves 100
        // to 200, and no overlap gives size 0.
        const float x0 = std::max(box.getMinX(), outer.getMinX()), y0 = std::max(box.getMinY(), outer.getMinY());
        const float x1 = std::min(box.getMaxX(), outer.getMaxX()), y1 = std::min(box.getMaxY(), outer.getMaxY());
        box = engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    engine::setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    LayerRGBA::visit();
    // The outer box is put back so that what its owner draws next stays clipped.
    if (nested)
        engine::setScissorInPoints(outer.origin.x, outer.origin.y, outer.size.width, outer.size.height);
    else
        engine::disableScissor();
}

}  // namespace qk
