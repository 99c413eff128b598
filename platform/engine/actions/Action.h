// The action base family: an action changes its target node over time.
//
// A running action is stepped once per frame by the action manager: an
// interval action's first step after start uses an elapsed time of 0, later
// steps add dt, and each calls update(clamp(elapsed / max(duration,
// FLT_EPSILON), 0, 1)). An instant action does its work in update and is
// done at once. Actions do not retain their target.
#pragma once

#include "engine/base/Object.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

class Action : public Object {
public:
    Action();
    ~Action() override;

    // Copies are made with copyWithZone (a zone carrying an object to fill,
    // or null for a new one) and owned by the caller.
    Object* copyWithZone(Zone* zone) override;

    virtual bool isDone();
    // Remembers the target; called when the action starts running.
    virtual void startWithTarget(Node* target);
    // Forgets the target; called when the action ends or is removed.
    virtual void stop();
    // Once per frame with the frame's dt.
    virtual void step(float dt);
    // t from 0 to 1.
    virtual void update(float t);
    // An autoreleased action doing the opposite; null (with an assertion)
    // where there is none.
    virtual Action* reverse();

    Node* getTarget() const { return m_pTarget; }
    void setTarget(Node* target) { m_pTarget = target; }
    Node* getOriginalTarget() const { return m_pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

protected:
    Node* m_pOriginalTarget;
    Node* m_pTarget;
    int m_nTag;
};

// An action with a duration.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction() : m_fDuration(0) {}
    float getDuration() const { return m_fDuration; }
    void setDuration(float duration) { m_fDuration = duration; }
    Action* reverse() override;

protected:
    float m_fDuration;
};

// An action spread over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval();
    bool initWithDuration(float duration);
    Object* copyWithZone(Zone* zone) override;
    float getElapsed() const { return m_elapsed; }
    bool isDone() override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    Action* reverse() override;

protected:
    float m_elapsed;
    bool m_bFirstTick;
};

// An action that does its work at once.
class ActionInstant : public FiniteTimeAction {
public:
    Object* copyWithZone(Zone* zone) override;
    bool isDone() override { return true; }
    void step(float dt) override;
    void update(float t) override;
    Action* reverse() override;
};

// Copies action's base fields into an object of the derived class made by the
// caller (the copyWithZone pattern): answers the object to fill, new or the
// zone's. T must be default-constructible.
template <class T>
T* zoneObjectOr(Zone* zone) {
    if (zone && zone->m_pCopyObject) return static_cast<T*>(zone->m_pCopyObject);
    return new T();
}

// Fills an object made by a derived class's copyWithZone with base's fields.
template <class T, class Base>
T* copyBase(Base* self, Zone* zone) {
    T* copy = zoneObjectOr<T>(zone);
    Zone inner(copy);
    self->Base::copyWithZone(&inner);
    return copy;
}

// An autoreleased copy of action (composite actions copy their inner ones).
template <class T>
T* autoreleasedCopy(T* action) {
    return static_cast<T*>(action->copy()->autorelease());
}

}  // namespace engine
