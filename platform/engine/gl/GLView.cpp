/*
 * Maps between frame coordinates and the design resolution, and turns raw touch input into Touch
 * objects. updateViewPort derives the scale and viewport from the frame size, design size and
 * policy; moveTouch applies the inverse to incoming points. m_touches keeps one Touch per finger
 * id from begin until end or cancel, so a gesture reports the same object throughout. Each batch
 * is collected in a Set and handed to the director's touch dispatcher.
 */
#include "engine/gl/GLView.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/Touch.h"

namespace engine {

GLView::GLView() : m_policy(ResolutionPolicy::ShowAll), m_scaleX(1), m_scaleY(1) {}

GLView::~GLView() {
    // Drops the references held for fingers still down; no cancel event is sent.
    for (auto& entry : m_touches) entry.second->release();
}

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    // The first frame size serves as the design size until one is set; later frame changes leave
    // it alone.
    if (m_designSize.width <= 0) m_designSize = m_frameSize;
    updateViewPort();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    ENGINE_ASSERT(width > 0 && height > 0, "design resolution must be positive");
    // A rejected size leaves the previous resolution and policy in place.
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_policy = policy;
    updateViewPort();
    Director::getInstance()->resetWinSize();
}

// Example with design 480x320 and frame 960x800: the ratios are 2 and 2.5. ShowAll takes 2, giving
// a 960x640 viewport at (0, 80) with bars; NoBorder takes 2.5, giving 1200x800 at (-120, 0),
// cropped at the sides. Other policies keep both ratios and fill the frame.
void GLView::updateViewPort() {
    // No ratio can be formed yet; a scale of 1 keeps the divisions in moveTouch defined.
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_frameSize.width <= 0) {
        m_viewPort = Rect(0, 0, m_frameSize.width, m_frameSize.height);
        m_scaleX = m_scaleY = 1;
        return;
    }
    m_scaleX = m_frameSize.width / m_designSize.width;
    m_scaleY = m_frameSize.height / m_designSize.height;
    if (m_policy == ResolutionPolicy::NoBorder) m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
    if (m_policy == ResolutionPolicy::ShowAll) m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
    const float w = m_designSize.width * m_scaleX, h = m_designSize.height * m_scaleY;
    m_viewPort = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
}

Size GLView::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NoBorder)
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    return m_designSize;
}

// Under NoBorder the visible part is centred in the design area: in the example above it is
// 384x320, starting at (48, 0).
Point GLView::getVisibleOrigin() const {
    if (m_policy == ResolutionPolicy::NoBorder) {
        const Size v = getVisibleSize();
        return Point((m_designSize.width - v.width) / 2, (m_designSize.height - v.height) / 2);
    }
    return Point();
}

// In the ShowAll example, frame point (600, 400) becomes (300, 160). Points on the bars give
// coordinates outside the design area.
void GLView::moveTouch(Touch* touch, int id, float x, float y) const {
    touch->setTouchInfo(id, (x - m_viewPort.origin.x) / m_scaleX, (y - m_viewPort.origin.y) / m_scaleY);
}

void GLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        // An id that is already down is ignored, so its tracked Touch is not overwritten and
        // leaked.
        if (m_touches.count(ids[i])) continue;
        Touch* t = new Touch();
        moveTouch(t, ids[i], xs[i], ys[i]);
        m_touches[ids[i]] = t;
        set->addObject(t);
    }
    if (set->count() > 0) Director::getInstance()->getTouchDispatcher()->touchesBegan(set, nullptr);
    set->release();
}

void GLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        moveTouch(it->second, ids[i], xs[i], ys[i]);
        set->addObject(it->second);
    }
    if (set->count() > 0) Director::getInstance()->getTouchDispatcher()->touchesMoved(set, nullptr);
    set->release();
}

// Shared by end and cancel. Ids leave m_touches before the dispatch, so a handler that starts a
// touch with the same id gets a new Touch, and an id repeated in the batch is skipped the second
// time.
void GLView::finishTouches(int num, const int ids[], const float xs[], const float ys[], TouchPhase phase) {
    Set* set = new Set();
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        Touch* t = it->second;
        moveTouch(t, ids[i], xs[i], ys[i]);
        set->addObject(t);
        m_touches.erase(it);
        t->release();  // the set keeps it for the dispatch
    }
    if (set->count() > 0) Director::getInstance()->getTouchDispatcher()->touches(set, nullptr, phase);
    set->release();
}

void GLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, TouchPhase::Ended);
}

void GLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, TouchPhase::Cancelled);
}

void GLView::injectTouch(int id, float x, float y, TouchPhase phase) {
    const int ids[1] = {id};
    const float xs[1] = {x}, ys[1] = {y};
    switch (phase) {
    case TouchPhase::Began: handleTouchesBegin(1, ids, xs, ys); break;
    case TouchPhase::Moved: handleTouchesMove(1, ids, xs, ys); break;
    case TouchPhase::Ended: handleTouchesEnd(1, ids, xs, ys); break;
    case TouchPhase::Cancelled: handleTouchesCancel(1, ids, xs, ys); break;
    }
}

void GLView::injectAcceleration(double x, double y, double z, double timestamp) {
    Acceleration reading;
    reading.x = x;
    reading.y = y;
    reading.z = z;
    reading.timestamp = timestamp;
    Director::getInstance()->getAccelerometer()->dispatchAcceleration(reading);
}

// Works from copied ids because finishTouches erases entries from m_touches. Positions are turned
// back into frame coordinates, since moveTouch converts them again: (300, 160) goes in as (600,
// 400) and comes out unchanged.
void GLView::cancelAllTouches() {
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (auto& entry : m_touches) {
        ids.push_back(entry.first);
        const Point p = entry.second->getLocationInView();
        xs.push_back(p.x * m_scaleX + m_viewPort.origin.x);
        ys.push_back(p.y * m_scaleY + m_viewPort.origin.y);
    }
    if (!ids.empty()) handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

}  // namespace engine
