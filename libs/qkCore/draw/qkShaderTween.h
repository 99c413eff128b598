// Actions on shader effects and a few general action helpers.
//
// The shader tweens animate the values of an effect on any node that can carry
// one (qkShaderInterfaceProtocol): at start the node's effect is used when it
// is of the tween's class, otherwise the manager's prototype of that name (or
// a new effect added to the manager) replaces it. The effect stays on the node
// when the tween ends; qkRemoveShader takes it off. Amounts and lightness are
// truncated to integers at every step. Main thread only.
#pragma once

#include <cstdarg>

#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "engine/actions/Action.h"
#include "math/qkColor.h"

namespace engine {
class Array;
class Node;
}  // namespace engine

namespace qk {

// Shared start of the shader tweens: the effect of class Effect on the target
// (installed when needed), retained by the tween until it is destroyed.
class qkShaderTweenBase : public engine::ActionInterval {
public:
    ~qkShaderTweenBase() override;
    qkShaderInterface* getEffect() const { return m_effect; }

protected:
    template <class Effect>
    Effect* installEffect(engine::Node* target, const char* name);
    void keepEffect(qkShaderInterface* effect);
    qkShaderInterface* m_effect = nullptr;  // retained
};

class qkAdvancedColorFromTo : public qkShaderTweenBase {
public:
    static qkAdvancedColorFromTo* create(float duration, const qkColor& percentFrom, const qkColor& addingFrom,
                                         const qkColor& percentTo, const qkColor& addingTo);
    bool initWithDuration(float duration, const qkColor& percentFrom, const qkColor& addingFrom,
                          const qkColor& percentTo, const qkColor& addingTo);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    qkColor m_percentDelta, m_percentFrom, m_percentTo, m_addingDelta, m_addingFrom, m_addingTo;
};

class qkAppendColorFromTo : public qkShaderTweenBase {
public:
    static qkAppendColorFromTo* create(float duration, const qkColor& from, const qkColor& to);
    bool initWithDuration(float duration, const qkColor& from, const qkColor& to);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    qkColor m_delta, m_from, m_to;
};

// Hue, saturation, lightness and contrast go to the effect; alpha (0..1)
// becomes the node's opacity, clamped to 0..255, also without an effect.
class qkHSLFromTo : public qkShaderTweenBase {
public:
    static qkHSLFromTo* create(float duration, const qkColorHSL& from, const qkColorHSL& to);
    bool initWithDuration(float duration, const qkColorHSL& from, const qkColorHSL& to);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    void apply(const qkColorHSL& value);
    qkColorHSL m_from, m_to, m_delta;
};

// Lightness -100..100 through the advance-colour effect.
class qkLightnessFromTo : public qkShaderTweenBase {
public:
    static qkLightnessFromTo* create(float duration, int from, int to);
    bool initWithDuration(float duration, int from, int to);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    float m_from = 0, m_to = 0, m_delta = 0;
};

class qkBlurFromTo : public qkShaderTweenBase {
public:
    // Amount 2, strength 0, percent 1, colour (0, 0, 0, 1), quality off.
    static qkBlurFromTo* create(float duration, qkShaderBlur::qkBlurMode mode, float scaleFrom, float scaleTo);
    // Percent 1, colour (0, 0, 0, 1), quality on.
    static qkBlurFromTo* create(float duration, qkShaderBlur::qkBlurMode mode, int amount, float scaleFrom,
                                float scaleTo, float strengthFrom, float strengthTo);
    // Quality on.
    static qkBlurFromTo* create(float duration, qkShaderBlur::qkBlurMode mode, int amountFrom, int amountTo,
                                float scaleFrom, float scaleTo, float strengthFrom, float strengthTo, float percentFrom,
                                float percentTo, const qkColor& colorFrom, const qkColor& colorTo);
    bool initWithDuration(float duration, qkShaderBlur::qkBlurMode mode, int amountFrom, int amountTo, float scaleFrom,
                          float scaleTo, float strengthFrom, float strengthTo, float percentFrom, float percentTo,
                          const qkColor& colorFrom, const qkColor& colorTo, bool quality);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    // Always the full form (quality on).
    engine::Action* reverse() override;
    bool getQuality() const { return m_quality; }

private:
    qkShaderBlur::qkBlurMode m_mode = qkShaderBlur::horizontal;
    float m_amountFrom = 0, m_amountDelta = 0, m_amountTo = 0;
    float m_scaleFrom = 0, m_scaleDelta = 0, m_scaleTo = 0;
    float m_strengthFrom = 0, m_strengthDelta = 0, m_strengthTo = 0;
    qkColor m_colorFrom, m_colorDelta, m_colorTo;
    float m_percentFrom = 0, m_percentDelta = 0, m_percentTo = 0;
    bool m_quality = false;
};

class qkGlowFromTo : public qkShaderTweenBase {
public:
    static qkGlowFromTo* create(float duration, int amountFrom, int amountTo, const qkColor& colorFrom,
                                const qkColor& colorTo, float strengthFrom, float strengthTo, bool showContent);
    bool initWithDuration(float duration, int amountFrom, int amountTo, const qkColor& colorFrom,
                          const qkColor& colorTo, float strengthFrom, float strengthTo, bool showContent);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    float m_amountFrom = 0, m_amountDelta = 0, m_amountTo = 0;
    qkColor m_colorFrom, m_colorDelta, m_colorTo;
    float m_strengthFrom = 0, m_strengthDelta = 0, m_strengthTo = 0;
    bool m_showContent = false;
};

// Turns a shader sprite in 3-D by degrees per axis; other targets stay still.
class qkRotate3DBy : public engine::ActionInterval {
public:
    static qkRotate3DBy* create(float duration, float dx, float dy, float dz);
    bool initWithDuration(float duration, float dx, float dy, float dz);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    engine::Action* reverse() override;

private:
    qkVertex3F m_delta{0, 0, 0}, m_start{0, 0, 0};
};

// The short way to absolute angles (350 to 10 turns +20).
class qkRotate3DTo : public engine::ActionInterval {
public:
    static qkRotate3DTo* create(float duration, float x, float y, float z);
    bool initWithDuration(float duration, float x, float y, float z);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    qkVertex3F m_to{0, 0, 0}, m_start{0, 0, 0}, m_delta{0, 0, 0};
};

// Takes a shader sprite's effect off.
class qkRemoveShader : public engine::ActionInstant {
public:
    static qkRemoveShader* create();
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;
    engine::Action* reverse() override;
};

// ---- call-function actions ----

using SEL_CallFuncND = void (engine::Object::*)(engine::Node*, void*);
using SEL_CallFuncTime = void (engine::Object::*)(float);
using SEL_CallFuncRetB = bool (engine::Object::*)();

// An interval action that calls on every step up to t = 1; one of duration 0
// calls once.
class qkCallFuncInterval : public engine::ActionInterval {
public:
    bool initWithDuration(float duration);
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

protected:
    // The duration as given (0 stays 0).
    float givenDuration() const { return m_once ? 0.0f : m_fDuration; }

private:
    bool m_once = false;
    bool m_called = false;
};

class qkCallFunc : public qkCallFuncInterval {
public:
    qkCallFunc();
    ~qkCallFunc() override;
    static qkCallFunc* create(float duration, engine::Object* target, engine::SEL_CallFunc function);
    // Retains the target, releases the previous one.
    virtual bool initWithTarget(engine::Object* target);
    virtual void execute();
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;
    engine::Object* getTargetCallback() const { return m_selectorTarget; }

protected:
    engine::Object* m_selectorTarget = nullptr;  // retained
    engine::SEL_CallFunc m_callFunc = nullptr;
};

// Calls with the node running the action.
class qkCallFuncN : public qkCallFunc {
public:
    static qkCallFuncN* create(float duration, engine::Object* target, engine::SEL_CallFuncN function);
    virtual long getClassTypeInfo();
    using qkCallFunc::initWithTarget;
    virtual bool initWithTarget(engine::Object* target, engine::SEL_CallFuncN function);
    void execute() override;
    engine::Object* copyWithZone(engine::Zone* zone) override;

protected:
    engine::SEL_CallFuncN m_callFuncN = nullptr;
};

// Calls with the node and a data pointer (not owned).
class qkCallFuncND : public qkCallFuncN {
public:
    static qkCallFuncND* create(float duration, engine::Object* target, SEL_CallFuncND function, void* data);
    using qkCallFuncN::initWithTarget;
    virtual bool initWithTarget(engine::Object* target, SEL_CallFuncND function, void* data);
    void execute() override;
    engine::Object* copyWithZone(engine::Zone* zone) override;

protected:
    SEL_CallFuncND m_callFuncND = nullptr;
    void* m_data = nullptr;
};

// Calls with an object (retained).
class qkCallFuncO : public qkCallFunc {
public:
    ~qkCallFuncO() override;
    static qkCallFuncO* create(float duration, engine::Object* target, engine::SEL_CallFuncO function,
                               engine::Object* object);
    virtual long getClassTypeInfo();
    using qkCallFunc::initWithTarget;
    virtual bool initWithTarget(engine::Object* target, engine::SEL_CallFuncO function, engine::Object* object);
    void execute() override;
    engine::Object* copyWithZone(engine::Zone* zone) override;

protected:
    engine::SEL_CallFuncO m_callFuncO = nullptr;
    engine::Object* m_object = nullptr;  // retained
};

// Calls with the progress t.
class qkCallFuncTime : public qkCallFuncInterval {
public:
    ~qkCallFuncTime() override;
    static qkCallFuncTime* create(float duration, engine::Object* target, SEL_CallFuncTime function);
    virtual bool initWithTarget(engine::Object* target);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void update(float t) override;

protected:
    engine::Object* m_selectorTarget = nullptr;  // retained
    SEL_CallFuncTime m_callFunc = nullptr;
};

// Polls a condition every interval (by default one director frame) until it
// answers true.
class qkCallFuncRetB : public engine::ActionInterval {
public:
    ~qkCallFuncRetB() override;
    static qkCallFuncRetB* create(float interval, engine::Object* target, SEL_CallFuncRetB function);
    static qkCallFuncRetB* create(engine::Object* target, SEL_CallFuncRetB function);
    virtual bool initWithTarget(engine::Object* target);
    virtual void execute();
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() override { return m_done; }

protected:
    engine::Object* m_selectorTarget = nullptr;  // retained
    SEL_CallFuncRetB m_callFunc = nullptr;
    bool m_done = false;
    float m_interval = 0;
    float m_elapsedPoll = 0;
};

// Runs its actions one after another, each until it reports done whatever its
// duration; the next one gets its first step on the following frame.
class qkSequence : public engine::ActionInstant {
public:
    qkSequence();
    ~qkSequence() override;
    // A null-terminated list.
    static qkSequence* create(engine::FiniteTimeAction* first, ...);
    static qkSequence* createWithVariableList(engine::FiniteTimeAction* first, va_list args);
    static qkSequence* create(engine::Array* actions);
    bool initWithArrayOfActions(engine::Array* actions);
    bool initWithVariableList(engine::FiniteTimeAction* first, va_list args);
    engine::Object* copyWithZone(engine::Zone* zone) override;
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float dt) override;
    bool isDone() override;
    void stop() override;
    engine::Action* reverse() override;
    unsigned getIndex() const { return m_index; }

private:
    engine::Array* m_actions = nullptr;  // retained
    unsigned m_index = 0;
};

}  // namespace qk
