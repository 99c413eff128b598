// Touches, touch sets and the touch handler interfaces.
//
// One Touch object follows one finger through all its phases (the same
// object, reference counted). Locations are in design units: "in view" with y
// growing downwards from the top of the design area, the others in GL space
// (y up).
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class Touch : public Object {
public:
    Touch() : m_nId(0), m_bStartPointCaptured(false) {}
    int getID() const { return m_nId; }
    // GL space.
    Point getLocation() const;
    Point getPreviousLocation() const;
    Point getStartLocation() const;
    // location − previous location.
    Point getDelta() const;
    // View space.
    Point getLocationInView() const { return m_point; }
    Point getPreviousLocationInView() const { return m_prevPoint; }
    Point getStartLocationInView() const { return m_startPoint; }
    // Moves the touch to (x, y) in view space; the first call also fixes the start.
    void setTouchInfo(int id, float x, float y);

private:
    int m_nId;
    bool m_bStartPointCaptured;
    Point m_startPoint;
    Point m_point;
    Point m_prevPoint;
};

// Event carried beside touches (no content of its own).
class Event : public Object {};

// An ordered set of retained objects (the touches of one dispatch).
class Set : public Object {
public:
    Set() = default;
    ~Set() override;
    Set(const Set& other) = delete;
    static Set* create();  // autoreleased
    // Retains; nothing when already present.
    void addObject(Object* object);
    // Releases; nothing when absent.
    void removeObject(Object* object);
    bool containsObject(const Object* object) const;
    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
    Object* anyObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    // A new set holding the same objects, owned by the caller.
    Set* mutableCopy() const;
    std::vector<Object*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Object*>::const_iterator end() const { return m_objects.end(); }

private:
    std::vector<Object*> m_objects;
};

// Handlers of single touches, one finger at a time (targeted handlers).
// ccTouchBegan answers whether the handler claims the touch; only a claimer
// gets the touch's later phases.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool ccTouchBegan(Touch* touch, Event* event);
    virtual void ccTouchMoved(Touch* touch, Event* event);
    virtual void ccTouchEnded(Touch* touch, Event* event);
    virtual void ccTouchCancelled(Touch* touch, Event* event);
    // All-at-once handlers (standard handlers) get the touches left over.
    virtual void ccTouchesBegan(Set* touches, Event* event);
    virtual void ccTouchesMoved(Set* touches, Event* event);
    virtual void ccTouchesEnded(Set* touches, Event* event);
    virtual void ccTouchesCancelled(Set* touches, Event* event);
};

}  // namespace engine
