// Instant actions: done in their first step. Each create answers an
// autoreleased action.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace engine {

// Does nothing (pads a single action in a pair).
class EmptyAction : public ActionInstant {
public:
    static EmptyAction* create();
    Object* copyWithZone(Zone* zone) override;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    Action* reverse() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;

protected:
    Point m_position;
};

// Removes the target from its parent (with cleanup by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;

protected:
    bool m_bCleanup = true;
};

// Calls a selector on a target (retained), or a function.
class CallFunc : public ActionInstant {
public:
    CallFunc();
    ~CallFunc() override;
    static CallFunc* create(Object* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> fn);
    bool initWithTarget(Object* target);
    Object* copyWithZone(Zone* zone) override;
    void update(float t) override;
    virtual void execute();
    Object* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    Object* m_pSelectorTarget;
    SEL_CallFunc m_pCallFunc;
    std::function<void()> m_function;
};

// Calls a selector with the action's target node.
class CallFuncN : public CallFunc {
public:
    CallFuncN();
    static CallFuncN* create(Object* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> fn);
    Object* copyWithZone(Zone* zone) override;
    void execute() override;

protected:
    SEL_CallFuncN m_pCallFuncN;
    std::function<void(Node*)> m_functionN;
};

}  // namespace engine
