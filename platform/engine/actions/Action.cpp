/*
 * Supplies the common machinery of actions: target bookkeeping, copying along the class chain, and
 * the clock of interval actions. The methods a derived action must replace either log or assert
 * here.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/base/Macros.h"

namespace engine {

Action::Action() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(kActionTagInvalid) {}

Action::~Action() = default;

Object* Action::copyWithZone(Zone* zone) {
    // When a derived class started the copy, the zone already carries its object and this fills
    // it; otherwise a plain Action is made.
    Action* copy = zoneObjectOr<Action>(zone);
    copy->m_nTag = m_nTag;
    return copy;
}

bool Action::isDone() { return true; }

void Action::startWithTarget(Node* target) { m_pOriginalTarget = m_pTarget = target; }

void Action::stop() { m_pTarget = nullptr; }

void Action::step(float) { ENGINE_LOG("[Action step]. override me"); }

void Action::update(float) { ENGINE_LOG("[Action update]. override me"); }

Action* Action::reverse() {
    ENGINE_ASSERT(false, "reverse() not implemented for this action");
    return nullptr;
}

Action* FiniteTimeAction::reverse() {
    ENGINE_ASSERT(false, "reverse() not implemented for this action");
    return nullptr;
}

ActionInterval::ActionInterval() : m_elapsed(0), m_bFirstTick(true) {}

bool ActionInterval::initWithDuration(float duration) {
    // Instant actions inside sequences rely on a non-zero divisor.
    m_fDuration = duration == 0.0f ? FLT_EPSILON : duration;
    m_elapsed = 0;
    m_bFirstTick = true;
    return true;
}

Object* ActionInterval::copyWithZone(Zone* zone) {
    ActionInterval* copy = copyBase<ActionInterval, FiniteTimeAction>(this, zone);
    // Also resets the clock, so the copy of a half-run action starts from the beginning.
    copy->initWithDuration(m_fDuration);
    return copy;
}

// A zero duration is stored as FLT_EPSILON, so after the first step, with elapsed time still 0,
// such an action is not yet done.
bool ActionInterval::isDone() { return m_elapsed >= m_fDuration; }

void ActionInterval::step(float dt) {
    if (m_bFirstTick) {
        m_bFirstTick = false;
        m_elapsed = 0;
    } else {
        m_elapsed += dt;
    }
    // The clamp makes the last update land exactly on the end: 2.5 s elapsed of 2 s gives t = 1.
    // The inner max covers a duration set to 0 through setDuration().
    update(std::max(0.0f, std::min(1.0f, m_elapsed / std::max(m_fDuration, FLT_EPSILON))));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0f;
    m_bFirstTick = true;
}

Action* ActionInterval::reverse() {
    ENGINE_ASSERT(false, "ActionInterval: reverse not implemented.");
    return nullptr;
}

Object* ActionInstant::copyWithZone(Zone* zone) { return copyBase<ActionInstant, FiniteTimeAction>(this, zone); }

void ActionInstant::step(float) { update(1); }

void ActionInstant::update(float) {}

Action* ActionInstant::reverse() { return autoreleasedCopy<Action>(this); }

}  // namespace engine
