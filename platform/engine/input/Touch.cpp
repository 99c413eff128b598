/*
 * Stores a finger's points in view space, converting them to GL space through the director at each
 * query, and implements the retaining set in which touches travel to handlers, whose default
 * callbacks claim and do nothing.
 */
#include "engine/input/Touch.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace engine {

// ---- Touch ----

Point Touch::getLocation() const { return Director::getInstance()->convertToGL(m_point); }

Point Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(m_prevPoint); }

Point Touch::getStartLocation() const { return Director::getInstance()->convertToGL(m_startPoint); }

Point Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

// The first call sets all three points alike, so the delta is zero; the start point stays put
// afterwards. A first (10, 20) followed by (13, 24) leaves the previous point at (10, 20) and
// gives a GL delta of (3, -4), as y points up there.
void Touch::setTouchInfo(int id, float x, float y) {
    m_nId = id;
    m_prevPoint = m_point;
    m_point = Point(x, y);
    if (!m_bStartPointCaptured) {
        m_startPoint = m_point;
        m_prevPoint = m_point;
        m_bStartPointCaptured = true;
    }
}

// ---- Set ----

Set::~Set() {
    for (Object* o : m_objects) o->release();
}

Set* Set::create() {
    Set* s = new Set();
    s->autorelease();
    return s;
}

void Set::addObject(Object* object) {
    if (!object || containsObject(object)) return;
    object->retain();
    m_objects.push_back(object);
}

void Set::removeObject(Object* object) {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return;
    // The entry goes before the reference: the release may destroy the object, which must not be
    // listed any more by then.
    m_objects.erase(it);
    object->release();
}

bool Set::containsObject(const Object* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

Set* Set::mutableCopy() const {
    Set* s = new Set();
    for (Object* o : m_objects) s->addObject(o);
    return s;
}

// ---- TouchDelegate defaults ----

bool TouchDelegate::ccTouchBegan(Touch*, Event*) { return false; }
void TouchDelegate::ccTouchMoved(Touch*, Event*) {}
void TouchDelegate::ccTouchEnded(Touch*, Event*) {}
void TouchDelegate::ccTouchCancelled(Touch*, Event*) {}
void TouchDelegate::ccTouchesBegan(Set*, Event*) {}
void TouchDelegate::ccTouchesMoved(Set*, Event*) {}
void TouchDelegate::ccTouchesEnded(Set*, Event*) {}
void TouchDelegate::ccTouchesCancelled(Set*, Event*) {}

}  // namespace engine
