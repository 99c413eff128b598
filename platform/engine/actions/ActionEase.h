// Eases: an interval action run through a curve of time. The elastic kinds
// overshoot and ring (period 0.3 by default), the back kinds pull back
// before moving (overshoot 1.70158). Each create answers an autoreleased
// action retaining the inner one, or null for a null inner action.
#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ActionEase();
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_pInner; }

protected:
    // The eased time.
    virtual float ease(float t) const { return t; }
    ActionInterval* reversedInner() const;
    ActionInterval* m_pInner;
};

class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }

protected:
    float m_fPeriod = 0.3f;
};

#define ENGINE_DECLARE_EASE(Name, Base, ...)                     \
    class Name : public Base {                                   \
    public:                                                      \
        static Name* create(ActionInterval* action __VA_ARGS__); \
        Object* copyWithZone(Zone* zone) override;               \
        Action* reverse() override;                              \
                                                                 \
    protected:                                                   \
        float ease(float t) const override;                      \
    };

ENGINE_DECLARE_EASE(EaseElasticIn, EaseElastic, , float period = 0.3f)
ENGINE_DECLARE_EASE(EaseElasticOut, EaseElastic, , float period = 0.3f)
ENGINE_DECLARE_EASE(EaseElasticInOut, EaseElastic, , float period = 0.3f)
ENGINE_DECLARE_EASE(EaseBackIn, ActionEase)
ENGINE_DECLARE_EASE(EaseBackOut, ActionEase)
ENGINE_DECLARE_EASE(EaseBackInOut, ActionEase)
ENGINE_DECLARE_EASE(EaseBounceOut, ActionEase)

#undef ENGINE_DECLARE_EASE

}  // namespace engine
