/*
 * Implements the composite actions, which run others in a row, side by side or repeatedly, and the
 * leaf actions, which change a node's position, rotation, scale, colour or visibility. Sequence,
 * Spawn and Repeat turn their own t into a t for each child and call its update directly, without
 * stepping it; RepeatForever steps its child, which then keeps its own clock. Leaves such as
 * MoveBy save the node's state in startWithTarget and compute each value from that, so the start
 * must come before the first update. Composites retain their children and copy them when copied.
 */
#include "engine/actions/ActionInterval.h"

#include <cmath>
#include <cstdarg>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/actions/ActionInstant.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Reads arguments up to the first null, so the caller must end the list with a null pointer. A
// null in the middle cuts the list short there.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) list.push_back(a);
    return list;
}

// A null array gives an empty list, which fold() refuses. The cast is unchecked: the array must
// hold nothing but finite-time actions.
std::vector<FiniteTimeAction*> collect(Array* actions) {
    std::vector<FiniteTimeAction*> list;
    if (!actions) return list;
    for (unsigned int i = 0; i < actions->count(); ++i)
        list.push_back(static_cast<FiniteTimeAction*>(actions->objectAtIndex(i)));
    return list;
}

// Folds a list into nested pairs from the left: ((a, b), c) ...
template <class Pair>
Pair* fold(const std::vector<FiniteTimeAction*>& list) {
    ENGINE_ASSERT(!list.empty(), "at least one action is needed");
    if (list.empty()) return nullptr;
    FiniteTimeAction* prev = list[0];
    // A lone action must still come back as a Pair; initWithTwoActions() replaces the null with an
    // EmptyAction.
    if (list.size() == 1) return Pair::createWithTwoActions(prev, nullptr);
    // Actions of 1, 2 and 3 seconds become a pair of 3 s, then an outer pair of 6 s whose first
    // child is that inner pair.
    for (size_t i = 1; i < list.size(); ++i) prev = Pair::createWithTwoActions(prev, list[i]);
    // The cast holds because the loop ran at least once, so prev is the last pair made.
    return static_cast<Pair*>(prev);
}

// Gives null for a null node and for a node without the colour interface; fades and tints then
// leave the node alone.
RGBAProtocol* rgbaOf(Node* node) { return dynamic_cast<RGBAProtocol*>(node); }

}  // namespace

// ---- Sequence ----

Sequence::Sequence() : m_pActions{nullptr, nullptr}, m_split(0), m_last(-1) {}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : m_pActions)
        if (a) a->release();
}

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return fold<Sequence>(list);
}

Sequence* Sequence::createWithArray(Array* actions) { return fold<Sequence>(collect(actions)); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Sequence* s = new Sequence();
    return autoreleasedIf(s, s->initWithTwoActions(one, two));
}

// Meant to run once per object: it retains the new children without releasing earlier ones.
bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    ENGINE_ASSERT(one != nullptr, "Sequence: argument one must be non-nil");
    if (!one) return false;
    // A single action is paired with an empty instant so the pair logic holds.
    if (!two) two = EmptyAction::create();
    ActionInterval::initWithDuration(one->getDuration() + two->getDuration());
    one->retain();
    two->retain();
    m_pActions[0] = one;
    m_pActions[1] = two;
    return true;
}

// The base fields are filled first, then init sets children and duration. The children are copied
// rather than shared, since each keeps its own target and start state.
Object* Sequence::copyWithZone(Zone* zone) {
    Sequence* copy = copyBase<Sequence, ActionInterval>(this, zone);
    copy->initWithTwoActions(autoreleasedCopy(m_pActions[0]), autoreleasedCopy(m_pActions[1]));
    return copy;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The share of the time that belongs to the first action: 1 s followed by 3 s gives 0.25. Two
    // instant actions do not divide by zero, because initWithDuration() stored their zero sum as
    // FLT_EPSILON.
    m_split = m_pActions[0]->getDuration() / m_fDuration;
    // Index of the child that ran last; -1 means neither has started.
    m_last = -1;
}

void Sequence::stop() {
    // Only the child that ran last can still be running; update() stopped the other when it
    // switched.
    if (m_last != -1) m_pActions[m_last]->stop();
    ActionInterval::stop();
}

// Picks the child that t falls to and rescales t for it. With 1 s and 3 s, t = 0.1 goes to the
// first as 0.1 / 0.25 = 0.4, and t = 0.625 to the second as 0.375 / 0.75 = 0.5.
void Sequence::update(float t) {
    int found;
    float newT;
    if (t < m_split) {
        found = 0;
        // An ease can send t below 0, so even a split of 0 may come here; the check avoids
        // dividing by it.
        newT = m_split != 0 ? t / m_split : 1;
    } else {
        found = 1;
        // The split is 1 when the second action takes no time to speak of; without the check, t =
        // 1 would divide 0 by 0.
        newT = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    }
    // Before the second action starts, the first must have been brought to its end, even if no
    // frame fell exactly on it.
    if (found == 1) {
        if (m_last == -1) {
            // The first action never ran (instant, or skipped by a long frame).
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        } else if (m_last == 0) {
            // Frames rarely hit the split exactly, so the first action gets its final update here.
            m_pActions[0]->update(1.0f);
            m_pActions[0]->stop();
        }
    } else if (m_last == 1) {
        // Played backwards (reversed time).
        m_pActions[1]->update(0);
        m_pActions[1]->stop();
    }
    // Keeps an instant child from doing its work again on each later update. A plain interval
    // child is not stepped here, so its elapsed time stays 0 and it goes on receiving updates.
    if (found == m_last && m_pActions[found]->isDone()) return;
    // Started only on the switch, after the other child has ended, so it saves the state that
    // child left: a second MoveBy sets off from where the first arrived.
    if (found != m_last) m_pActions[found]->startWithTarget(m_pTarget);
    m_pActions[found]->update(newT);
    m_last = found;
}

// Reverses both the children and their order. If the second child has no reverse, the new pair has
// no first action and init refuses it.
Action* Sequence::reverse() {
    return createWithTwoActions(static_cast<FiniteTimeAction*>(m_pActions[1]->reverse()),
                                static_cast<FiniteTimeAction*>(m_pActions[0]->reverse()));
}

// ---- Spawn ----

Spawn::Spawn() : m_pOne(nullptr), m_pTwo(nullptr) {}

Spawn::~Spawn() {
    if (m_pOne) m_pOne->release();
    if (m_pTwo) m_pTwo->release();
}

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> list = collect(first, args);
    va_end(args);
    return fold<Spawn>(list);
}

Spawn* Spawn::createWithArray(Array* actions) { return fold<Spawn>(collect(actions)); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    Spawn* s = new Spawn();
    return autoreleasedIf(s, s->initWithTwoActions(one, two));
}

// Like the Sequence version, meant to run once per object, since earlier children are not
// released.
bool Spawn::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    ENGINE_ASSERT(one != nullptr, "Spawn: argument one must be non-nil");
    if (!one) return false;
    if (!two) two = EmptyAction::create();
    const float d1 = one->getDuration(), d2 = two->getDuration();
    ActionInterval::initWithDuration(std::max(d1, d2));
    // Both children receive the same t, so both must last as long as the whole. With 1 s and 3 s,
    // the first is wrapped in a sequence of itself and a 2 s delay.
    if (d1 > d2)
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    one->retain();
    two->retain();
    m_pOne = one;
    m_pTwo = two;
    return true;
}

Object* Spawn::copyWithZone(Zone* zone) {
    Spawn* copy = copyBase<Spawn, ActionInterval>(this, zone);
    copy->initWithTwoActions(autoreleasedCopy(m_pOne), autoreleasedCopy(m_pTwo));
    return copy;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void Spawn::stop() {
    m_pOne->stop();
    m_pTwo->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    m_pOne->update(t);
    m_pTwo->update(t);
}

// A padded child is a sequence, so its reverse waits first and then plays. The shorter action thus
// keeps its place in the mirrored timeline.
Action* Spawn::reverse() {
    return createWithTwoActions(static_cast<FiniteTimeAction*>(m_pOne->reverse()),
                                static_cast<FiniteTimeAction*>(m_pTwo->reverse()));
}

// ---- Repeat ----

Repeat::Repeat() : m_pInnerAction(nullptr), m_uTimes(0), m_uTotal(0), m_bPassRan(false) {}

Repeat::~Repeat() {
    if (m_pInnerAction) m_pInnerAction->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    Repeat* r = new Repeat();
    return autoreleasedIf(r, r->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    ENGINE_ASSERT(action != nullptr && times > 0, "Repeat: an action and at least one pass are needed");
    if (!action || times == 0) return false;
    // Four passes of 0.5 s make 2 s, which the inherited clock turns into one t over all the
    // passes.
    ActionInterval::initWithDuration(action->getDuration() * times);
    assignRetained(m_pInnerAction, action);
    m_uTimes = times;
    m_uTotal = 0;
    return true;
}

Object* Repeat::copyWithZone(Zone* zone) {
    Repeat* copy = copyBase<Repeat, ActionInterval>(this, zone);
    copy->initWithAction(autoreleasedCopy(m_pInnerAction), m_uTimes);
    return copy;
}

void Repeat::startWithTarget(Node* target) {
    // m_uTotal counts finished passes, and m_bPassRan tells whether the current one has been
    // updated yet. Both are reset so the action can be run again.
    m_uTotal = 0;
    m_bPassRan = false;
    ActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

void Repeat::stop() {
    // After the last pass update() has already stopped the inner action, so it is not stopped
    // twice.
    if (m_uTotal < m_uTimes) m_pInnerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (m_uTotal >= m_uTimes) return;
    // An instant inner action does its work once per pass, however many updates the pass sees.
    const bool instant = dynamic_cast<ActionInstant*>(m_pInnerAction) != nullptr;
    // With 4 passes, t = 0.6 gives 2.4: two passes are over and the third is 0.4 of the way
    // through.
    const float passes = t * m_uTimes;
    unsigned int pass = static_cast<unsigned int>(passes);
    // t = 1 gives 4 out of 4, one past the last index; held at pass 3, the inner action gets 4 - 3
    // = 1, its end.
    if (pass >= m_uTimes) pass = m_uTimes - 1;
    // Every pass that the time has gone past ends with update(1) and restarts.
    while (m_uTotal < pass) {
        if (!(instant && m_bPassRan)) m_pInnerAction->update(1.0f);
        m_pInnerAction->stop();
        ++m_uTotal;
        // Starting again makes the inner action save the node's state anew, so a repeated MoveBy
        // goes on from where the last pass ended.
        m_pInnerAction->startWithTarget(m_pTarget);
        m_bPassRan = false;
    }
    if (!(instant && m_bPassRan)) m_pInnerAction->update(std::min(1.0f, passes - static_cast<float>(pass)));
    m_bPassRan = true;
    // The loop closes only passes before the current one, so the last is closed here. The full
    // count then makes isDone() true and turns further updates into no-ops.
    if (t >= 1.0f) {
        m_pInnerAction->stop();
        m_uTotal = m_uTimes;
    }
}

// Counts passes instead of comparing elapsed time, so it also holds when a parent calls update()
// without stepping this action.
bool Repeat::isDone() { return m_uTotal >= m_uTimes; }

Action* Repeat::reverse() { return create(static_cast<FiniteTimeAction*>(m_pInnerAction->reverse()), m_uTimes); }

// ---- RepeatForever ----

RepeatForever::RepeatForever() : m_pInnerAction(nullptr) {}

RepeatForever::~RepeatForever() {
    if (m_pInnerAction) m_pInnerAction->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    RepeatForever* r = new RepeatForever();
    return autoreleasedIf(r, r->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "RepeatForever: argument action must be non-nil");
    if (!action) return false;
    assignRetained(m_pInnerAction, action);
    return true;
}

Object* RepeatForever::copyWithZone(Zone* zone) {
    RepeatForever* copy = copyBase<RepeatForever, ActionInterval>(this, zone);
    copy->initWithAction(autoreleasedCopy(m_pInnerAction));
    return copy;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pInnerAction->startWithTarget(target);
}

// The inner action is stepped, not updated, because it needs its own elapsed time to tell when a
// pass is over.
void RepeatForever::step(float dt) {
    m_pInnerAction->step(dt);
    if (m_pInnerAction->isDone()) {
        // Carry the time past the end into the next pass.
        const float over = m_pInnerAction->getElapsed() - m_pInnerAction->getDuration();
        m_pInnerAction->startWithTarget(m_pTarget);
        // The first step after a start ignores its dt, so a zero step is spent on it before the
        // surplus is added. An inner action of 1 s that reached 1.1 s thus begins the next pass at
        // 0.1 s.
        m_pInnerAction->step(0.0f);
        m_pInnerAction->step(over);
    }
}

Action* RepeatForever::reverse() { return create(static_cast<ActionInterval*>(m_pInnerAction->reverse())); }

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    DelayTime* d = new DelayTime();
    return autoreleasedIf(d, d->initWithDuration(duration));
}

Object* DelayTime::copyWithZone(Zone* zone) {
    DelayTime* copy = copyBase<DelayTime, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

// Nothing changes on the node; the duration alone makes a sequence wait.
void DelayTime::update(float) {}

Action* DelayTime::reverse() { return create(m_fDuration); }

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Point& delta) {
    MoveBy* m = new MoveBy();
    return autoreleasedIf(m, m->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    return true;
}

Object* MoveBy::copyWithZone(Zone* zone) {
    MoveBy* copy = copyBase<MoveBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_delta);
    return copy;
}

// The target is read without a null check, so it must be a real node. Its position is saved at the
// start, not at creation, so earlier actions in a sequence count.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the saved start, so rounding errors do not pile up: from x = 10 with a delta
    // of 100, t = 0.25 gives 35. Changes others make to the position meanwhile are overwritten.
    if (m_pTarget) m_pTarget->setPosition(m_start + m_delta * t);
}

Action* MoveBy::reverse() { return create(m_fDuration, -m_delta); }

MoveTo* MoveTo::create(float duration, const Point& position) {
    MoveTo* m = new MoveTo();
    return autoreleasedIf(m, m->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    m_end = position;
    return true;
}

Object* MoveTo::copyWithZone(Zone* zone) {
    // MoveBy's own copy step is skipped; its start and delta are worked out again when the copy
    // starts.
    MoveTo* copy = copyBase<MoveTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_end);
    return copy;
}

// Only now is the distance known: from x = 30 to an end of 100 the delta is 70. MoveBy's update
// does the rest. The base start must come first, as it sets m_start.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Point& delta, float height, unsigned int jumps) {
    JumpBy* j = new JumpBy();
    return autoreleasedIf(j, j->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Point& delta, float height, unsigned int jumps) {
    ActionInterval::initWithDuration(duration);
    m_delta = delta;
    m_height = height;
    m_nJumps = jumps;
    return true;
}

Object* JumpBy::copyWithZone(Zone* zone) {
    JumpBy* copy = copyBase<JumpBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_delta, m_height, m_nJumps);
    return copy;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_pTarget) return;
    // The part of the current hop that is over. The factor 4 * frac * (1 - frac) is 0 at both ends
    // of a hop and 1 in the middle: with 2 jumps of height 50, t = 0.25 gives frac 0.5, 50 above
    // the straight path. At t = 1 frac is 0, so the node lands on the end point.
    const float frac = std::fmod(t * m_nJumps, 1.0f);
    const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    m_pTarget->setPosition(m_start + Point(m_delta.x * t, y));
}

// The way is negated but not the height, so the hops still go up.
Action* JumpBy::reverse() { return create(m_fDuration, -m_delta, m_height, m_nJumps); }

JumpTo* JumpTo::create(float duration, const Point& position, float height, unsigned int jumps) {
    JumpTo* j = new JumpTo();
    j->m_end = position;
    // The position passed as the delta is only a stand-by; startWithTarget() replaces it with the
    // real distance.
    return autoreleasedIf(j, j->initWithDuration(duration, position, height, jumps));
}

Object* JumpTo::copyWithZone(Zone* zone) {
    JumpTo* copy = copyBase<JumpTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_end, m_height, m_nJumps);
    copy->m_end = m_end;
    return copy;
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Recomputed from m_end at each start, so the same action can run again from another place.
    m_delta = m_end - m_start;
}

// ---- BezierBy / BezierTo ----

namespace {
// One coordinate of a cubic Bezier curve. At t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8;
// at 0 and 1 only the first or last counts.
float bezierAt(float a, float b, float c, float d, float t) {
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c +
           std::pow(t, 3) * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    BezierBy* b = new BezierBy();
    return autoreleasedIf(b, b->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config) {
    ActionInterval::initWithDuration(duration);
    m_config = config;
    return true;
}

Object* BezierBy::copyWithZone(Zone* zone) {
    BezierBy* copy = copyBase<BezierBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_config);
    return copy;
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierBy::update(float t) {
    if (!m_pTarget) return;
    // The first point is 0 because the control points and the end are offsets from the start,
    // which is added afterwards.
    const float x = bezierAt(0, m_config.controlPoint1.x, m_config.controlPoint2.x, m_config.endPosition.x, t);
    const float y = bezierAt(0, m_config.controlPoint1.y, m_config.controlPoint2.y, m_config.endPosition.y, t);
    m_pTarget->setPosition(m_start + Point(x, y));
}

// Walks the same curve from its far end: the control points change places and are measured from
// the old end. In one dimension, controls 10 and 20 with end 30 become -10 and -20 with end -30.
Action* BezierBy::reverse() {
    BezierConfig r;
    r.endPosition = -m_config.endPosition;
    r.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    r.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    return create(m_fDuration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    BezierTo* b = new BezierTo();
    b->m_toConfig = config;
    return autoreleasedIf(b, b->initWithDuration(duration, config));
}

Object* BezierTo::copyWithZone(Zone* zone) {
    BezierTo* copy = copyBase<BezierTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_toConfig);
    copy->m_toConfig = m_toConfig;
    return copy;
}

// m_toConfig keeps the absolute points, and m_config gets them as offsets from the current start.
// Keeping both lets each new start compute fresh offsets.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    m_config.controlPoint1 = m_toConfig.controlPoint1 - m_start;
    m_config.controlPoint2 = m_toConfig.controlPoint2 - m_start;
    m_config.endPosition = m_toConfig.endPosition - m_start;
}

// ---- RotateBy / RotateTo ----

RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    RotateBy* r = new RotateBy();
    return autoreleasedIf(r, r->initWithDuration(duration, deltaAngleX, deltaAngleY));
}

bool RotateBy::initWithDuration(float duration, float deltaX, float deltaY) {
    ActionInterval::initWithDuration(duration);
    m_fAngleX = deltaX;
    m_fAngleY = deltaY;
    return true;
}

Object* RotateBy::copyWithZone(Zone* zone) {
    RotateBy* copy = copyBase<RotateBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
    return copy;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStartAngleX = target->getRotationX();
    m_fStartAngleY = target->getRotationY();
}

// The angle is not folded, so a delta of 720 makes two full turns. Each axis has its own start and
// delta.
void RotateBy::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
    m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

Action* RotateBy::reverse() { return create(m_fDuration, -m_fAngleX, -m_fAngleY); }

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* r = new RotateTo();
    return autoreleasedIf(r, r->initWithDuration(duration, angle));
}

bool RotateTo::initWithDuration(float duration, float angle) {
    ActionInterval::initWithDuration(duration);
    m_fDst = angle;
    return true;
}

Object* RotateTo::copyWithZone(Zone* zone) {
    RotateTo* copy = copyBase<RotateTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fDst);
    return copy;
}

namespace {
// Start folded into (−360, 360) and the short way to dst.
void shortTurn(float dst, float& start, float& diff) {
    // fmod keeps the sign: 370 becomes 10 and -370 becomes -10.
    start = std::fmod(start, 360.0f);
    diff = dst - start;
    // From 10 to 350 the difference is 340, which becomes -20; the node turns back to -10, the
    // same direction as 350. One correction is enough while dst - start lies within 540 either
    // way.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
}
}  // namespace

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStartX = target->getRotationX();
    m_fStartY = target->getRotationY();
    // The axes are folded separately, as they may start at different angles and turn opposite
    // ways.
    shortTurn(m_fDst, m_fStartX, m_fDiffX);
    shortTurn(m_fDst, m_fStartY, m_fDiffY);
}

void RotateTo::update(float t) {
    if (!m_pTarget) return;
    // Runs from the folded start, so a node at 370 is set to 10 on the first update, which looks
    // the same.
    m_pTarget->setRotationX(m_fStartX + m_fDiffX * t);
    m_pTarget->setRotationY(m_fStartY + m_fDiffY * t);
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    ScaleTo* s = new ScaleTo();
    return autoreleasedIf(s, s->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    m_fEndScaleX = scaleX;
    m_fEndScaleY = scaleY;
    return true;
}

Object* ScaleTo::copyWithZone(Zone* zone) {
    ScaleTo* copy = copyBase<ScaleTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStartScaleX = target->getScaleX();
    m_fStartScaleY = target->getScaleY();
    // The difference is taken at the start, so the node reaches the end scale from whatever scale
    // it has then.
    m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void ScaleTo::update(float t) {
    if (!m_pTarget) return;
    m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
    m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* s = new ScaleBy();
    return autoreleasedIf(s, s->initWithDuration(duration, scaleX, scaleY));
}

Object* ScaleBy::copyWithZone(Zone* zone) {
    ScaleBy* copy = copyBase<ScaleBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
    return copy;
}

// Here the end scales serve as factors, and the deltas set by the base start are overwritten. From
// scale 2 with factor 1.5 the delta is 3 - 2 = 1, so the node ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
    m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

// The reciprocal undoes the factor: 1.5 is followed by about 0.667. Neither factor may be 0 here.
Action* ScaleBy::reverse() { return create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY); }

// ---- fades and tints ----

FadeIn* FadeIn::create(float duration) {
    FadeIn* f = new FadeIn();
    return autoreleasedIf(f, f->initWithDuration(duration));
}

Object* FadeIn::copyWithZone(Zone* zone) {
    FadeIn* copy = copyBase<FadeIn, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

// Starts from 0 whatever opacity the node had, so an opaque node turns transparent on the first
// update. The cast truncates: t = 0.5 gives 127.
void FadeIn::update(float t) {
    if (RGBAProtocol* p = rgbaOf(m_pTarget)) p->setOpacity(static_cast<uint8_t>(255 * t));
}

Action* FadeIn::reverse() { return FadeOut::create(m_fDuration); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* f = new FadeOut();
    return autoreleasedIf(f, f->initWithDuration(duration));
}

Object* FadeOut::copyWithZone(Zone* zone) {
    FadeOut* copy = copyBase<FadeOut, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration);
    return copy;
}

// Likewise counts down from 255, not from the node's present opacity; FadeTo is the one that reads
// it.
void FadeOut::update(float t) {
    if (RGBAProtocol* p = rgbaOf(m_pTarget)) p->setOpacity(static_cast<uint8_t>(255 * (1 - t)));
}

Action* FadeOut::reverse() { return FadeIn::create(m_fDuration); }

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* f = new FadeTo();
    return autoreleasedIf(f, f->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    m_toOpacity = opacity;
    // Holds only until startWithTarget() reads the node's actual opacity.
    m_fromOpacity = 255;
    return true;
}

Object* FadeTo::copyWithZone(Zone* zone) {
    FadeTo* copy = copyBase<FadeTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_toOpacity);
    return copy;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgbaOf(target)) m_fromOpacity = p->getOpacity();
}

void FadeTo::update(float t) {
    // The bytes are widened to int before subtracting, so fading down works: from 200 to 100, t =
    // 0.25 gives 175.
    if (RGBAProtocol* p = rgbaOf(m_pTarget))
        p->setOpacity(static_cast<uint8_t>(m_fromOpacity + (m_toOpacity - m_fromOpacity) * t));
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    TintTo* a = new TintTo();
    return autoreleasedIf(a, a->initWithDuration(duration, Color3B(red, green, blue)));
}

bool TintTo::initWithDuration(float duration, const Color3B& to) {
    ActionInterval::initWithDuration(duration);
    m_to = to;
    return true;
}

Object* TintTo::copyWithZone(Zone* zone) {
    TintTo* copy = copyBase<TintTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_to);
    return copy;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgbaOf(target)) m_from = p->getColor();
}

void TintTo::update(float t) {
    RGBAProtocol* p = rgbaOf(m_pTarget);
    if (!p) return;
    // The difference is computed as int and may be negative: from 200 to 50, t = 0.5 gives 125.
    auto mix = [t](uint8_t from, uint8_t to) { return static_cast<uint8_t>(from + (to - from) * t); };
    p->setColor(Color3B(mix(m_from.r, m_to.r), mix(m_from.g, m_to.g), mix(m_from.b, m_to.b)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    TintBy* a = new TintBy();
    return autoreleasedIf(a, a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

// The deltas are signed 16-bit values, so a channel can also fall: a red of 220 with a delta of
// -100 is 170 at t = 0.5.
bool TintBy::initWithDuration(float duration, int16_t r, int16_t g, int16_t b) {
    ActionInterval::initWithDuration(duration);
    m_deltaR = r;
    m_deltaG = g;
    m_deltaB = b;
    return true;
}

Object* TintBy::copyWithZone(Zone* zone) {
    TintBy* copy = copyBase<TintBy, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_deltaR, m_deltaG, m_deltaB);
    return copy;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Widens the starting colour to the type of the deltas, so update() can add the two.
    if (RGBAProtocol* p = rgbaOf(target)) {
        const Color3B c = p->getColor();
        m_fromR = c.r;
        m_fromG = c.g;
        m_fromB = c.b;
    }
}

void TintBy::update(float t) {
    RGBAProtocol* p = rgbaOf(m_pTarget);
    if (!p) return;
    auto mix = [t](int16_t from, int16_t delta) { return static_cast<uint8_t>(from + delta * t); };
    p->setColor(Color3B(mix(m_fromR, m_deltaR), mix(m_fromG, m_deltaG), mix(m_fromB, m_deltaB)));
}

Action* TintBy::reverse() {
    // Negating an int16_t yields an int, hence the casts back. The reverse applies opposite deltas
    // to the colour found when it starts.
    return create(m_fDuration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                  static_cast<int16_t>(-m_deltaB));
}

// ---- Blink ----

Blink* Blink::create(float duration, unsigned int times) {
    Blink* a = new Blink();
    return autoreleasedIf(a, a->initWithDuration(duration, times));
}

bool Blink::initWithDuration(float duration, unsigned int times) {
    // Zero is refused because update() divides by the number of blinks.
    if (times == 0) return false;
    ActionInterval::initWithDuration(duration);
    m_nTimes = times;
    return true;
}

Object* Blink::copyWithZone(Zone* zone) {
    Blink* copy = copyBase<Blink, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_nTimes);
    return copy;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Kept so that stop() can put back the visibility the node had before blinking.
    if (target) m_bOriginalVisible = target->isVisible();
}

void Blink::stop() {
    // Must come before the base stop, which clears m_pTarget. It makes an action removed halfway
    // through a hidden phase leave the node as it was.
    if (m_pTarget) m_pTarget->setVisible(m_bOriginalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // Once the elapsed time is used up, the visibility is left alone until stop() restores it.
    if (!m_pTarget || isDone()) return;
    const float slice = 1.0f / float(m_nTimes);
    // Each blink takes one slice, hidden in the first half and shown in the second. With 4 blinks
    // a slice is 0.25: t = 0.3 is 0.05 into it, so hidden; t = 0.45 is 0.2 into it, past 0.125, so
    // shown.
    const float within = std::fmod(t, slice);
    m_pTarget->setVisible(within > slice / 2);
}

Action* Blink::reverse() { return create(m_fDuration, m_nTimes); }

}  // namespace engine
