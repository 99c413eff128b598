/*
 * Interpolates a float and hands it, with a key, to the target on each update. Initialising stores
 * the key and both end values, and startWithTarget() works out their difference. update() relies
 * on that difference, so the tween must be started first.
 */
#include "engine/actions/ActionTween.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const char* key, float from, float to) {
    ActionTween* a = new ActionTween();
    return autoreleasedIf(a, a->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const char* key, float from, float to) {
    ActionInterval::initWithDuration(duration);
    m_strKey = key ? key : "";
    m_fFrom = from;
    m_fTo = to;
    return true;
}

Object* ActionTween::copyWithZone(Zone* zone) {
    ActionTween* copy = copyBase<ActionTween, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_strKey.c_str(), m_fFrom, m_fTo);
    return copy;
}

void ActionTween::startWithTarget(Node* target) {
    ENGINE_ASSERT(dynamic_cast<ActionTweenDelegate*>(target) != nullptr, "target must implement ActionTweenDelegate");
    ActionInterval::startWithTarget(target);
    m_fDelta = m_fTo - m_fFrom;
}

void ActionTween::update(float t) {
    // Counted back from the end value, so t = 1 gives exactly m_fTo. From 10 to 20, t = 0.25 gives
    // 20 - 10 * 0.75 = 12.5.
    if (auto* d = dynamic_cast<ActionTweenDelegate*>(m_pTarget))
        d->updateTweenAction(m_fTo - m_fDelta * (1 - t), m_strKey.c_str());
}

Action* ActionTween::reverse() { return create(m_fDuration, m_strKey.c_str(), m_fTo, m_fFrom); }

}  // namespace engine
