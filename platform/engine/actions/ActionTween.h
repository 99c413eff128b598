// Key-value tween: drives a named value of a target that implements
// ActionTweenDelegate from one number to another.
#pragma once

#include <string>

#include "engine/actions/Action.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const char* key) = 0;
};

class ActionTween : public ActionInterval {
public:
    // Autoreleased.
    static ActionTween* create(float duration, const char* key, float from, float to);
    bool initWithDuration(float duration, const char* key, float from, float to);
    Object* copyWithZone(Zone* zone) override;
    // A target that is not a tween delegate is refused with an assertion (the
    // tween then does nothing).
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Action* reverse() override;

protected:
    std::string m_strKey;
    float m_fFrom = 0, m_fTo = 0, m_fDelta = 0;
};

}  // namespace engine
