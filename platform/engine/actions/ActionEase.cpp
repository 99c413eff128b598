/*
 * Wraps an interval action and feeds it bent time: update(t) calls the virtual ease(t) and passes
 * the result to the inner action's update. The wrapper takes its duration from the inner action at
 * init and runs on its own clock, so the inner action is started, updated and stopped but not
 * stepped. Elastic and back curves answer values below 0 or above 1, which reach the inner action
 * unclamped. The macros at the end generate creation, copying and reversing for each curve.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;
// With this value the back-in curve dips to about -0.1 near t = 0.42 before it climbs.
constexpr float kOvershoot = 1.70158f;
}  // namespace

ActionEase::ActionEase() : m_pInner(nullptr) {}

ActionEase::~ActionEase() {
    if (m_pInner) m_pInner->release();
}

bool ActionEase::initWithAction(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "ActionEase: argument action must be non-nil");
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    assignRetained(m_pInner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

// The inner action is stopped first, then the base forgets the wrapper's own target.
void ActionEase::stop() {
    m_pInner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { m_pInner->update(ease(t)); }

// The cast is unchecked: the reverse of an interval action must be an interval action too. An
// inner action without a reverse gives null, which initWithAction() refuses.
ActionInterval* ActionEase::reversedInner() const { return static_cast<ActionInterval*>(m_pInner->reverse()); }

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    m_fPeriod = period;
    return ActionEase::initWithAction(action);
}

// ---- the curves ----

float EaseElasticIn::ease(float t) const {
    // The ends are answered directly because the formula misses 0 slightly: with period 0.3 it
    // gives about -0.0005 at t = 0.
    if (t == 0 || t == 1) return t;
    // Shifting by a quarter period puts the sine at its extreme when t reaches 1, so the curve
    // arrives at 1 there.
    const float s = m_fPeriod / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / m_fPeriod);
}

// The in-curve mirrored: the value equals 1 - in(1 - t).
float EaseElasticOut::ease(float t) const {
    if (t == 0 || t == 1) return t;
    const float s = m_fPeriod / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / m_fPeriod) + 1;
}

float EaseElasticInOut::ease(float t) const {
    if (t == 0 || t == 1) return t;
    t *= 2;
    // A zero period is replaced by 0.45, since the formulas below divide by it.
    const float period = m_fPeriod == 0 ? 0.3f * 1.5f : m_fPeriod;
    const float s = period / 4;
    t -= 1;
    // Doubled and shifted, t runs from -1 to 1: the negative half is the in-curve at half height,
    // the rest the out-curve. They meet at 0.5.
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}

float EaseBackIn::ease(float t) const { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

// The in-curve mirrored, so it passes 1 by about 0.1 near t = 0.58 and then settles back.
float EaseBackOut::ease(float t) const {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float EaseBackInOut::ease(float t) const {
    // Each half is scaled to half height, so a larger overshoot is used. Both halves meet at 0.5
    // when t = 0.5.
    const float o = kOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return t * t * ((o + 1) * t - o) / 2;
    t -= 2;
    return t * t * ((o + 1) * t + o) / 2 + 1;
}

// Three falling bounces, each a quarter of the height of the one before.
namespace {
float bounceOut(float t) {
    // 7.5625 is 2.75 squared, so this parabola reaches exactly 1 at t = 1 / 2.75. Each later piece
    // is centred between its bounds and touches 1 at both of them, which keeps the curve
    // continuous.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float EaseBounceOut::ease(float t) const { return bounceOut(t); }

// ---- creation, copies and reverses ----

#define ENGINE_DEFINE_ELASTIC(Name, Reverse)                         \
    Name* Name::create(ActionInterval* action, float period) {       \
        Name* e = new Name();                                        \
        return autoreleasedIf(e, e->initWithAction(action, period)); \
    }                                                                \
    Object* Name::copyWithZone(Zone* zone) {                         \
        Name* copy = copyBase<Name, ActionInterval>(this, zone);     \
        copy->initWithAction(autoreleasedCopy(m_pInner), m_fPeriod); \
        return copy;                                                 \
    }                                                                \
    Action* Name::reverse() { return Reverse::create(reversedInner(), m_fPeriod); }

// The copy wraps its own copy of the inner action, so original and copy can run at the same time
// on different nodes.
#define ENGINE_DEFINE_BACK(Name, Reverse)                        \
    Name* Name::create(ActionInterval* action) {                 \
        Name* e = new Name();                                    \
        return autoreleasedIf(e, e->initWithAction(action));     \
    }                                                            \
    Object* Name::copyWithZone(Zone* zone) {                     \
        Name* copy = copyBase<Name, ActionInterval>(this, zone); \
        copy->initWithAction(autoreleasedCopy(m_pInner));        \
        return copy;                                             \
    }                                                            \
    Action* Name::reverse() { return Reverse::create(reversedInner()); }

// Each curve is paired with its mirror, so the reversed inner action at out(t) stands where the
// original stood at in(1 - t) and the motion is retraced. The in-out curves mirror themselves.
ENGINE_DEFINE_ELASTIC(EaseElasticIn, EaseElasticOut)
ENGINE_DEFINE_ELASTIC(EaseElasticOut, EaseElasticIn)
ENGINE_DEFINE_ELASTIC(EaseElasticInOut, EaseElasticInOut)
ENGINE_DEFINE_BACK(EaseBackIn, EaseBackOut)
ENGINE_DEFINE_BACK(EaseBackOut, EaseBackIn)
ENGINE_DEFINE_BACK(EaseBackInOut, EaseBackInOut)
// No bounce-in yet: the reverse bounces out too.
ENGINE_DEFINE_BACK(EaseBounceOut, EaseBounceOut)

#undef ENGINE_DEFINE_ELASTIC
#undef ENGINE_DEFINE_BACK

}  // namespace engine
