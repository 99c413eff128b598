/*
 * Does one-shot work: the inherited step calls update(1), and each class acts there on the target
 * remembered by startWithTarget. New actions go straight to the autorelease pool, so whoever keeps
 * one must retain it. Copies are filled along the class chain by copyBase, after which each class
 * adds its own fields.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Gives the new object's first reference to the autorelease pool and keeps the concrete type for
// the caller.
template <class T>
T* made(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

EmptyAction* EmptyAction::create() { return made(new EmptyAction()); }

Object* EmptyAction::copyWithZone(Zone* zone) { return copyBase<EmptyAction, ActionInstant>(this, zone); }

Show* Show::create() { return made(new Show()); }

Object* Show::copyWithZone(Zone* zone) { return copyBase<Show, ActionInstant>(this, zone); }

void Show::update(float) {
    // The target is null before the start and after stop(); the action then does nothing.
    if (m_pTarget) m_pTarget->setVisible(true);
}

Action* Show::reverse() { return Hide::create(); }

Hide* Hide::create() { return made(new Hide()); }

Object* Hide::copyWithZone(Zone* zone) { return copyBase<Hide, ActionInstant>(this, zone); }

void Hide::update(float) {
    if (m_pTarget) m_pTarget->setVisible(false);
}

Action* Hide::reverse() { return Show::create(); }

ToggleVisibility* ToggleVisibility::create() { return made(new ToggleVisibility()); }

Object* ToggleVisibility::copyWithZone(Zone* zone) { return copyBase<ToggleVisibility, ActionInstant>(this, zone); }

// Each call flips the node again, so a composite must not update it twice in one pass; Sequence
// and Repeat both guard against that. The inherited reverse answers a copy, which fits, as a
// second toggle undoes the first.
void ToggleVisibility::update(float) {
    if (m_pTarget) m_pTarget->setVisible(!m_pTarget->isVisible());
}

Place* Place::create(const Point& position) {
    Place* p = new Place();
    p->m_position = position;
    return made(p);
}

Object* Place::copyWithZone(Zone* zone) {
    Place* copy = copyBase<Place, ActionInstant>(this, zone);
    copy->m_position = m_position;
    return copy;
}

// The earlier position is not remembered, so the inherited reverse is a copy that places the node
// at the same point.
void Place::update(float) {
    if (m_pTarget) m_pTarget->setPosition(m_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* r = new RemoveSelf();
    r->m_bCleanup = cleanup;
    return made(r);
}

Object* RemoveSelf::copyWithZone(Zone* zone) {
    RemoveSelf* copy = copyBase<RemoveSelf, ActionInstant>(this, zone);
    copy->m_bCleanup = m_bCleanup;
    return copy;
}

void RemoveSelf::update(float) {
    // The flag is read before the call, and nothing in this method touches the action or the node
    // afterwards.
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bCleanup);
}

// ---- CallFunc ----

CallFunc::CallFunc() : m_pSelectorTarget(nullptr), m_pCallFunc(nullptr) {}

// The callback object is held until the action is destroyed, not merely until it stops.
CallFunc::~CallFunc() {
    if (m_pSelectorTarget) m_pSelectorTarget->release();
}

CallFunc* CallFunc::create(Object* target, SEL_CallFunc selector) {
    CallFunc* c = new CallFunc();
    c->initWithTarget(target);
    c->m_pCallFunc = selector;
    return made(c);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    CallFunc* c = new CallFunc();
    c->m_function = std::move(fn);
    return made(c);
}

bool CallFunc::initWithTarget(Object* target) {
    assignRetained(m_pSelectorTarget, target);
    return true;
}

// The copy calls the same target object, but holds its own copy of the function and whatever that
// captured.
Object* CallFunc::copyWithZone(Zone* zone) {
    CallFunc* copy = copyBase<CallFunc, ActionInstant>(this, zone);
    copy->initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    copy->m_function = m_function;
    return copy;
}

// Going through the virtual execute() lets CallFuncN change what is called without its own
// update().
void CallFunc::update(float) { execute(); }

// Selector and function are checked separately; each create sets one of them, and the other stays
// empty.
void CallFunc::execute() {
    if (m_pCallFunc && m_pSelectorTarget) (m_pSelectorTarget->*m_pCallFunc)();
    if (m_function) m_function();
}

CallFuncN::CallFuncN() : m_pCallFuncN(nullptr) {}

CallFuncN* CallFuncN::create(Object* target, SEL_CallFuncN selector) {
    CallFuncN* c = new CallFuncN();
    c->initWithTarget(target);
    c->m_pCallFuncN = selector;
    return made(c);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    CallFuncN* c = new CallFuncN();
    c->m_functionN = std::move(fn);
    return made(c);
}

Object* CallFuncN::copyWithZone(Zone* zone) {
    // Copying through CallFunc brings the retained selector target along; only the two fields
    // below are left to add.
    CallFuncN* copy = copyBase<CallFuncN, CallFunc>(this, zone);
    copy->m_pCallFuncN = m_pCallFuncN;
    copy->m_functionN = m_functionN;
    return copy;
}

// Replaces the base version without calling it, so the inherited selector and function are not
// run. The selector is called on m_pSelectorTarget, while m_pTarget, the node running the action,
// is its argument.
void CallFuncN::execute() {
    if (m_pCallFuncN && m_pSelectorTarget) (m_pSelectorTarget->*m_pCallFuncN)(m_pTarget);
    if (m_functionN) m_functionN(m_pTarget);
}

}  // namespace engine
